/*
 * Builds the "menu" plug-in. Its setup hook stores a MenuComponent in the application state and
 * links it, and each command then builds MenuServices from that component and passes the
 * invocation to handle_menu_command.
 */
#include "lumen/core_plugins/menu/menu_plugin.hpp"

#include "lumen/application.hpp"
#include "lumen/core_plugins/menu/menu_commands.hpp"
#include "lumen/state_link.hpp"

#include <utility>

namespace lumen {

namespace {

// What the menu commands need of the running application.
struct MenuComponent {
    explicit MenuComponent(ApplicationHandle app_in) : app(std::move(app_in)) {}
    ApplicationHandle app;
    WindowMenus window_menus;  // main thread only
};

}  // namespace

Plugin make_menu_plugin() {
    auto link = std::make_shared<StateLink<MenuComponent>>();
    PluginBuilder builder("menu");
    builder
        .set_command_handler([link](CommandInvocation& invocation) {
            // Before setup has run, the link is empty and the services stay default, with no
            // backend, no window finder and no window menus.
            const auto component = link->get();
            MenuServices services;
            if (component) {
                Runtime* runtime = component->app.shared().loop.load();
                // With no runtime loaded, backend stays null, so nothing can be shown.
                services.backend = runtime == nullptr ? nullptr : runtime->menu_backend();
                services.find_window = [app = component->app](const std::string& label) { return app.window(label); };
                services.window_menus = &component->window_menus;
            }
            return handle_menu_command(services, invocation);
        })
        .set_setup_hook([link](ApplicationHandle& app, const nlohmann::json&) -> base::Status<PluginSetupError> {
            app.state().manage(std::make_shared<MenuComponent>(app));
            link->set(app.state().get<MenuComponent>());
            return base::ok();
        });
    return std::move(builder).try_build().value();
}

}  // namespace lumen
