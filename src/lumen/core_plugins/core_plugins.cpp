#include "lumen/core_plugins/core_plugins.hpp"

#include "lumen/core_plugins/app/app_plugin.hpp"
#include "lumen/core_plugins/event/event_plugin.hpp"
#include "lumen/core_plugins/path/path_plugin.hpp"
#include "lumen/core_plugins/resources/resources_plugin.hpp"
#include "lumen/core_plugins/webview/webview_plugin.hpp"
#include "lumen/core_plugins/window/window_plugin.hpp"

#include <utility>

namespace lumen {

namespace {

// Pending: a core plug-in built by name alone takes no commands, so a granted call of its
// is answered "Command <name> not found".
Plugin make_named_plugin(const char* name) { return std::move(PluginBuilder(name)).try_build().value(); }

}  // namespace

PluginList make_core_plugins() {
    PluginList plugins;
    append_replacing(plugins, make_path_plugin());
    append_replacing(plugins, make_event_plugin());
    append_replacing(plugins, make_window_plugin());
    append_replacing(plugins, make_webview_plugin());
    append_replacing(plugins, make_app_plugin());
    append_replacing(plugins, make_resources_plugin());
    append_replacing(plugins, make_named_plugin("image"));
    append_replacing(plugins, make_named_plugin("menu"));
    return plugins;
}

}  // namespace lumen
