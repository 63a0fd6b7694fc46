#include "plugins/shell/shell_plugin_hooks.hpp"

#include "lumen/bridge/command_reply.hpp"
#include "lumen/state_link.hpp"
#include "plugins/plugin_not_set_up.hpp"
#include "plugins/shell/shell_commands.hpp"
#include "plugins/shell/shell_setup.hpp"

namespace plugins::shell {

ShellPluginHooks make_shell_plugin_hooks() {
    auto link = std::make_shared<lumen::StateLink<ShellState>>();
    ShellPluginHooks hooks;
    hooks.set_up = [link](lumen::ApplicationHandle& app,
                          const nlohmann::json& slice) -> base::Status<lumen::PluginSetupError> {
        auto state = set_up_shell(app, slice);
        if (!state) return base::err(std::move(state).error());
        link->set(*state);
        return base::ok();
    };
    hooks.command_handler = [link](lumen::CommandInvocation& invocation) {
        const auto state = link->get();
        if (!state) {
            lumen::reject_command(invocation.replier, plugin_not_set_up("shell"));
            return true;
        }
        return handle_shell_command(*state, invocation);
    };
    return hooks;
}

}  // namespace plugins::shell
