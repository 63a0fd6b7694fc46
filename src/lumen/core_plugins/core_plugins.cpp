/*
 * Builds the list of core plug-ins by calling each core plug-in's factory once and handing the
 * result to append_replacing. The list is returned as built.
 */
#include "lumen/core_plugins/core_plugins.hpp"

#include "lumen/core_plugins/app/app_plugin.hpp"
#include "lumen/core_plugins/event/event_plugin.hpp"
#include "lumen/core_plugins/image/image_plugin.hpp"
#include "lumen/core_plugins/menu/menu_plugin.hpp"
#include "lumen/core_plugins/path/path_plugin.hpp"
#include "lumen/core_plugins/resources/resources_plugin.hpp"
#include "lumen/core_plugins/webview/webview_plugin.hpp"
#include "lumen/core_plugins/window/window_plugin.hpp"

namespace lumen {

PluginList make_core_plugins() {
    PluginList plugins;
    // The order of these calls is the registration order the header documents, so moving a line
    // moves that plug-in in the list.
    append_replacing(plugins, make_path_plugin());
    append_replacing(plugins, make_event_plugin());
    append_replacing(plugins, make_window_plugin());
    append_replacing(plugins, make_webview_plugin());
    append_replacing(plugins, make_app_plugin());
    append_replacing(plugins, make_resources_plugin());
    append_replacing(plugins, make_image_plugin());
    append_replacing(plugins, make_menu_plugin());
    return plugins;
}

}  // namespace lumen
