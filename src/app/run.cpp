#include "app/run.hpp"

#include "app/command_handler.hpp"
#include "app/startup_hook.hpp"
#include "app/startup_texts.hpp"
#include "context/build_app_context.hpp"
#include "lumen/app_builder.hpp"
#include "lumen/run_app.hpp"
#include "platform/process.hpp"
#include "platform/thread.hpp"
#include "platform/thread_name.hpp"
#include "plugins/dialog/dialog_plugin.hpp"
#include "plugins/shell/external_link_script.hpp"
#include "plugins/shell/shell_plugin_hooks.hpp"
#include "plugins/shell/shell_setup.hpp"
#include "plugins/updater/updater_plugin.hpp"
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
        support::set_current_thread_name(kContextThreadName);
        platform::set_os_thread_name(kContextThreadName);
        support::run_unwinding([&context] { context = context::build_app_context(); });
    });
    if (!thread) support::fatal("unable to create thread with 8MiB stack: " + thread.error());
    thread->join();
    return context;
}

lumen::Plugin build_shell_plugin() {
    const plugins::shell::ShellPluginHooks hooks = plugins::shell::make_shell_plugin_hooks();
    lumen::PluginBuilder shell("shell");
    shell.set_page_script(plugins::shell::external_link_script())
        .set_command_handler(hooks.command_handler)
        .set_setup_hook(hooks.set_up)
        .set_event_hook(plugins::shell::kill_shell_children);
    auto plugin = std::move(shell).try_build();
    if (!plugin) support::fatal("valid plugin: " + plugin.error().message());
    return std::move(plugin).value();
}

}  // namespace

void run() {
    lumen::AppBuilder builder = lumen::new_app_builder();
    builder.add_plugin(plugins::dialog::init_dialog_plugin());
    builder.add_plugin(plugins::updater::build_updater_plugin({}));
    builder.add_plugin(build_shell_plugin());
    builder.set_command_handler(app_command_handler);
    builder.set_setup_hook(spawn_update_task);

    std::optional<lumen::AppContext> context = build_context_on_its_own_thread();
    if (!context) {
        support::print_stderr(std::string(kContextFailureNotice) + "\n");
        platform::exit_process_now(support::kFatalExitCode);
    }

    const lumen::AppError error = lumen::build_and_run_app(std::move(builder), std::move(*context));
    support::fatal(std::string(kRunFailureText) + ": " + error.diagnostic());
}

}  // namespace mirelune
