#include "support/console.hpp"

#include "platform/console_write.hpp"
#include "support/fatal.hpp"

#include <string>

namespace support {

namespace {

void print_to(platform::StandardStream stream, std::string_view name, std::string_view text,
              std::source_location where) {
    const platform::WriteOutcome outcome = platform::write_standard_stream(stream, text);
    if (outcome.ok || outcome.no_handle) return;
    std::string message = "failed printing to ";
    message += name;
    message += ": ";
    message += outcome.error;
    fatal(message, where);
}

}  // namespace

void print_stdout(std::string_view text, std::source_location where) {
    print_to(platform::StandardStream::Output, "stdout", text, where);
}

void print_stderr(std::string_view text, std::source_location where) {
    print_to(platform::StandardStream::Error, "stderr", text, where);
}

void write_stderr_best_effort(std::string_view text) {
    (void)platform::write_standard_stream(platform::StandardStream::Error, text);
}

}  // namespace support
