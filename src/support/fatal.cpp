#include "support/fatal.hpp"

#include "platform/process.hpp"
#include "support/console.hpp"

#include <string>

namespace support {

namespace {

thread_local std::string t_thread_name;
thread_local bool t_thread_unwinds = false;

}  // namespace

void set_current_thread_name(std::string name) { t_thread_name = std::move(name); }

const std::string& current_thread_name() {
    static const std::string unnamed = "<unnamed>";
    return t_thread_name.empty() ? unnamed : t_thread_name;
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
