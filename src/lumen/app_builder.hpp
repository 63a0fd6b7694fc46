// What the program fills before the application is built and run.
#pragma once

#include "lumen/app_error.hpp"
#include "lumen/application.hpp"
#include "lumen/bridge/command_transport_script.hpp"
#include "lumen/bridge/command_key.hpp"
#include "lumen/plugin.hpp"
#include "lumen/plugin_list.hpp"

#include <functional>
#include <string>

namespace lumen {

class Runtime;
struct RunHooks;

// The builder's set-up hook, run once at ready with the application being started.
using AppSetupHook = std::function<base::Status<std::string>(App&)>;

class AppBuilder {
public:
    // Draws the command key and renders the transport script with it; a failing random
    // source is fatal.
    AppBuilder();

    AppBuilder& add_plugin(Plugin plugin);
    AppBuilder& set_command_handler(CommandHandler handler);
    AppBuilder& set_setup_hook(AppSetupHook hook);

    const CommandKey& command_key() const { return key_; }
    const CommandTransportScript& transport_script() const { return transport_script_; }
    const PluginList& plugins() const { return plugins_; }

private:
    friend base::Result<std::shared_ptr<AppShared>, AppError> build_application(AppBuilder&, AppContext,
                                                                                   PluginList);
    friend AppError build_and_run_app_on(Runtime&, AppBuilder, AppContext, RunHooks);
    CommandKey key_;
    CommandTransportScript transport_script_;
    PluginList plugins_;
    CommandHandler command_handler_;
    AppSetupHook setup_hook_;
};

AppBuilder new_app_builder();

}  // namespace lumen
