#include "lumen/core_plugins/core_plugins.hpp"

#include "lumen/core_plugins/image/image_plugin.hpp"
#include "lumen/core_plugins/menu/menu_plugin.hpp"

#include <utility>

namespace lumen {

namespace {

// Pending: a core plug-in built by name alone takes no commands, so a granted call of its
// is answered "Command <name> not found".
Plugin make_named_plugin(const char* name) { return std::move(PluginBuilder(name)).try_build().value(); }

}  // namespace

PluginList make_core_plugins() {
    PluginList plugins;
    append_replacing(plugins, make_named_plugin("path"));
    append_replacing(plugins, make_named_plugin("event"));
    append_replacing(plugins, make_named_plugin("window"));
    append_replacing(plugins, make_named_plugin("webview"));
    append_replacing(plugins, make_named_plugin("app"));
    append_replacing(plugins, make_named_plugin("resources"));
    append_replacing(plugins, make_image_plugin());
    append_replacing(plugins, make_menu_plugin());
    return plugins;
}

}  // namespace lumen
