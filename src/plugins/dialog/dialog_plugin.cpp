#include "plugins/dialog/dialog_plugin.hpp"

#include "lumen/application.hpp"
#include "lumen/bridge/command_reply.hpp"
#include "lumen/state_link.hpp"
#include "plugins/dialog/alert_override_script.hpp"
#include "plugins/dialog/dialog_commands.hpp"
#include "plugins/dialog/message_dialog.hpp"
#include "plugins/plugin_not_set_up.hpp"
#include "support/fatal.hpp"

namespace plugins::dialog {

lumen::Plugin init_dialog_plugin() {
    auto link = std::make_shared<lumen::StateLink<DialogComponent>>();
    lumen::PluginBuilder builder("dialog");
    builder.set_page_script(std::string(kAlertOverrideScript))
        .set_command_handler([link](lumen::CommandInvocation& invocation) {
            const auto component = link->get();
            if (!component) {
                lumen::reject_command(invocation.replier, plugin_not_set_up("dialog"));
                return true;
            }
            return handle_dialog_command(*component, invocation);
        })
        .set_setup_hook([link](lumen::ApplicationHandle& app,
                               const nlohmann::json&) -> base::Status<lumen::PluginSetupError> {
            app.state().manage(std::make_shared<DialogComponent>(app));
            link->set(app.state().get<DialogComponent>());
            return base::ok();
        });
    auto plugin = std::move(builder).try_build();
    if (!plugin) support::fatal("valid plugin: " + plugin.error().message());
    return std::move(plugin).value();
}

}  // namespace plugins::dialog
