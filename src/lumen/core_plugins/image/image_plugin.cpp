/*
 * Provides the image plug-in. At set-up it stores an ImageComponent, holding the application
 * handle and its own folders, in the application's state and points a StateLink at it. Each
 * command builds fresh ImageServices from that component: the loop's image decoder when a runtime
 * is loaded, and a copy of the folder list. Before set-up the services stay empty. Then from_bytes
 * and from_path fail with "no image library is loaded", or for from_path with a file outside the
 * application's folders, while new, rgba and size still work.
 */
#include "lumen/core_plugins/image/image_plugin.hpp"

#include "lumen/application.hpp"
#include "lumen/core_plugins/image/image_commands.hpp"
#include "lumen/core_plugins/image/own_folders.hpp"
#include "lumen/state_link.hpp"

#include <utility>

namespace lumen {

namespace {

// What the image commands need of the running application.
struct ImageComponent {
    ApplicationHandle app;
    std::vector<std::filesystem::path> own_folders;
};

}  // namespace

Plugin make_image_plugin() {
    auto link = std::make_shared<StateLink<ImageComponent>>();
    PluginBuilder builder("image");
    builder
        .set_command_handler([link](CommandInvocation& invocation) {
            const auto component = link->get();
            ImageServices services;
            if (component) {
                // The loop may hold no runtime; the decoder then stays null, and decoding commands
                // report that nothing can be decoded.
                Runtime* runtime = component->app.shared().loop.load();
                services.decoder = runtime == nullptr ? nullptr : runtime->image_decoder();
                services.own_folders = component->own_folders;
            }
            return handle_image_command(services, invocation);
        })
        .set_setup_hook([link](ApplicationHandle& app, const nlohmann::json&) -> base::Status<PluginSetupError> {
            app.state().manage(std::make_shared<ImageComponent>(
                ImageComponent{app, own_folders(app.context().configuration.app_identifier)}));
            // The link is taken from what the state returns after manage, not from the pointer
            // built just above.
            link->set(app.state().get<ImageComponent>());
            return base::ok();
        });
    return std::move(builder).try_build().value();
}

}  // namespace lumen
