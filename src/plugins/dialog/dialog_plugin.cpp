#include "plugins/dialog/dialog_plugin.hpp"

#include "lumen/application.hpp"
#include "plugins/dialog/alert_override_script.hpp"
#include "plugins/dialog/message_dialog.hpp"
#include "support/fatal.hpp"

namespace plugins::dialog {

lumen::Plugin init_dialog_plugin() {
    lumen::PluginBuilder builder("dialog");
    builder.set_page_script(std::string(kAlertOverrideScript))
        .set_setup_hook([](lumen::ApplicationHandle& app, const nlohmann::json&) -> support::Status<lumen::PluginSetupError> {
            app.state().manage(std::make_shared<DialogComponent>(app));
            return support::ok();
        });
    auto plugin = std::move(builder).try_build();
    if (!plugin) support::fatal("valid plugin: " + plugin.error().message());
    return std::move(plugin).value();
}

}  // namespace plugins::dialog
