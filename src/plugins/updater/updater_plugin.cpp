#include "plugins/updater/updater_plugin.hpp"

#include "lumen/application.hpp"
#include "lumen/bridge/command_reply.hpp"
#include "lumen/state_link.hpp"
#include "plugins/plugin_not_set_up.hpp"
#include "plugins/updater/updater_commands.hpp"
#include "support/fatal.hpp"
#include "updater/settings_reader.hpp"

namespace plugins::updater {

base::Result<UpdaterState, std::string> make_updater_state(const nlohmann::json& slice,
                                                              const UpdaterPluginOptions& options) {
    auto settings = ::updater::read_updater_settings(slice);
    if (!settings) return base::err(std::move(settings).error());
    UpdaterState state{std::move(settings).value(), options.target};
    if (options.pubkey) state.settings.pubkey = *options.pubkey;
    const auto windows = slice.find("windows");
    if (windows != slice.end() && windows->is_object()) {
        auto& args = state.settings.windows.installer_args;
        args.insert(args.end(), options.installer_args.begin(), options.installer_args.end());
    }
    return state;
}

lumen::Plugin build_updater_plugin(UpdaterPluginOptions options, ::updater::InstallEnvironment install_environment) {
    auto link = std::make_shared<lumen::StateLink<UpdaterCommandContext>>();
    lumen::PluginBuilder builder("updater");
    builder.set_command_handler([link](lumen::CommandInvocation& invocation) {
        const auto context = link->get();
        if (!context) {
            lumen::reject_command(invocation.replier, plugin_not_set_up("updater"));
            return true;
        }
        return handle_updater_command(context, invocation);
    });
    builder.set_setup_hook([options = std::move(options), install_environment = std::move(install_environment),
                            link](lumen::ApplicationHandle& app,
                                  const nlohmann::json& slice) -> base::Status<lumen::PluginSetupError> {
        auto state = make_updater_state(slice, options);
        if (!state) return base::err(lumen::PluginSetupError{true, std::move(state).error()});
        app.state().manage(std::make_shared<UpdaterState>(std::move(state).value()));
        // The commands' hold on the application lives in its state store, released at exit.
        auto context = std::make_shared<UpdaterCommandContext>(UpdaterCommandContext{app, install_environment});
        app.state().manage(context);
        link->set(context);
        return base::ok();
    });
    auto plugin = std::move(builder).try_build();
    if (!plugin) support::fatal("valid plugin: " + plugin.error().message());
    return std::move(plugin).value();
}

}  // namespace plugins::updater
