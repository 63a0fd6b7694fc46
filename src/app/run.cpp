#include "app/run.hpp"

#include "app/startup_texts.hpp"
#include "context/build_app_context.hpp"
#include "lumen/app_builder.hpp"
#include "lumen/run_app.hpp"
#include "platform/process.hpp"
#include "platform/thread.hpp"
#include "platform/thread_name.hpp"
#include "support/console.hpp"
#include "support/fatal.hpp"

#include <optional>
#include <string>

namespace mirelune {

void print_channel_line() {
    std::string line = "build env, build_env_channel: ";
    line += kChannel;
    line += '\n';
    support::print_stdout(line);
}

namespace {

// Builds the context on a thread of its own; nothing when that thread ended with a fatal error.
std::optional<lumen::AppContext> build_context_on_its_own_thread() {
    std::optional<lumen::AppContext> context;
    auto thread = platform::spawn_thread(kContextThreadStackSize, [&context] {
        support::set_current_thread_name(std::string(kContextThreadName));
        platform::set_os_thread_name(kContextThreadName);
        support::run_unwinding([&context] { context = context::build_app_context(); });
    });
    if (!thread) support::fatal("unable to create thread with 8MiB stack: " + thread.error());
    thread->join();
    return context;
}

}  // namespace

void run() {
    support::set_current_thread_name("main");

    lumen::AppBuilder builder = lumen::new_app_builder();

    std::optional<lumen::AppContext> context = build_context_on_its_own_thread();
    if (!context) {
        support::print_stderr(std::string(kContextFailureNotice) + "\n");
        platform::exit_process_now(support::kFatalExitCode);
    }

    const lumen::AppError error = lumen::build_and_run_app(std::move(builder), std::move(*context));
    support::fatal(std::string(kRunFailureText) + ": " + error.diagnostic());
}

}  // namespace mirelune
