// The fatal-error facility: a failed expectation writes a report to standard error and
// ends the work of the current thread. On the main thread (or any thread that did not
// opt in to unwinding) the process ends with exit code 101; on a thread started through
// `run_unwinding` the report is followed by an unwind to that thread's body, which then
// ends without a result.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace support {

inline constexpr int kFatalExitCode = 101;

// Standard text of a failed result check, used before the error's diagnostic text.
inline constexpr std::string_view kFailedResultCheck = "called a failing operation that was expected to succeed";

// The longest thread name kept whole.
inline constexpr std::size_t kMaxThreadNameBytes = 63;

// Names the calling thread for fatal reports. Names up to kMaxThreadNameBytes are kept whole,
// even where the operating system truncates thread names; a longer one is cut there, at a
// character boundary.
void set_current_thread_name(std::string_view name);
// Valid until the calling thread ends or names itself again.
std::string_view current_thread_name();

// Thrown by `fatal` on threads that unwind; caught only by `run_unwinding`.
struct FatalUnwind {};

// Writes the report and ends the current thread's work. Never returns.
[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current());

// `fatal` with the standard failed-check text, ": " and the error's diagnostic text.
[[noreturn]] void fatal_failed_check(std::string_view diagnostic,
                                     std::source_location where = std::source_location::current());

// Runs `body` with fatal errors unwinding to here; returns false when `body` ended with a
// fatal error. Used by the context thread and by task workers.
bool run_unwinding(const std::function<void()>& body);

// Formats the report without writing it (for tests).
std::string format_fatal_report(std::string_view thread, std::string_view message,
                                const std::source_location& where);

}  // namespace support
