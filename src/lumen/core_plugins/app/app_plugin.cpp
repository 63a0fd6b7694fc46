#include "lumen/core_plugins/app/app_plugin.hpp"

#include "lumen/core_plugins/app_link.hpp"

#include <utility>

namespace lumen {

namespace {

bool handle_app_command(const AppLink& link, CommandInvocation& invocation) {
    const std::string& name = invocation.message.name;
    if (name != "name" && name != "version" && name != "framework_version") return false;
    const auto app = link.handle();
    if (!app) {
        reject_command(invocation.replier, core_plugin_not_ready("app"));
        return true;
    }
    if (name == "name") {
        resolve_command(invocation.replier, app->package().package_name);
    } else if (name == "version") {
        resolve_command(invocation.replier, app->package().package_version.to_string());
    } else {
        resolve_command(invocation.replier, std::string(kShellVersion));
    }
    return true;
}

}  // namespace

Plugin make_app_plugin() {
    auto link = std::make_shared<AppLink>();
    return std::move(PluginBuilder("app")
                         .set_setup_hook(AppLink::linking(link))
                         .set_command_handler([link](CommandInvocation& invocation) {
                             return handle_app_command(*link, invocation);
                         }))
        .try_build()
        .value();
}

}  // namespace lumen
