#include "support/fatal.hpp"

#include "platform/process.hpp"
#include "support/console.hpp"

#include <algorithm>
#include <string>

namespace support {

namespace {

// Plain bytes, so that a thread's end runs no destructor of these.
thread_local char t_thread_name[kMaxThreadNameBytes + 1] = {};
thread_local bool t_thread_unwinds = false;

// The longest start of `text` that fits in `limit` bytes without splitting a UTF-8 sequence.
std::string_view utf8_prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

void set_current_thread_name(std::string_view name) {
    const std::string_view kept = utf8_prefix(name, kMaxThreadNameBytes);
    std::copy(kept.begin(), kept.end(), t_thread_name);
    t_thread_name[kept.size()] = '\0';
}

std::string_view current_thread_name() {
    const std::string_view name(t_thread_name);
    return name.empty() ? std::string_view("<unnamed>") : name;
}

std::string format_fatal_report(std::string_view thread, std::string_view message,
                                const std::source_location& where) {
    std::string report;
    report += "thread '";
    report += thread;
    report += "' failed at ";
    report += where.file_name();
    report += ':';
    report += std::to_string(where.line());
    report += ':';
    report += std::to_string(where.column());
    report += ":\n";
    report += message;
    report += "\nnote: run the program under a debugger (gdb -ex run --args ...) to obtain a backtrace\n";
    return report;
}

void fatal(std::string_view message, std::source_location where) {
    const std::string report = format_fatal_report(current_thread_name(), message, where);
    write_stderr_best_effort(report);
    if (t_thread_unwinds) throw FatalUnwind{};
    platform::exit_process_now(kFatalExitCode);
}

void fatal_failed_check(std::string_view diagnostic, std::source_location where) {
    std::string message(kFailedResultCheck);
    message += ": ";
    message += diagnostic;
    fatal(message, where);
}

bool run_unwinding(const std::function<void()>& body) {
    const bool previous = t_thread_unwinds;
    t_thread_unwinds = true;
    try {
        body();
    } catch (const FatalUnwind&) {
        t_thread_unwinds = previous;
        return false;
    }
    t_thread_unwinds = previous;
    return true;
}

}  // namespace support
