// The shell's core plug-ins, registered before every other plug-in.
#pragma once

#include "lumen/plugin_list.hpp"

namespace lumen {

// The core plug-ins in registration order: path, event, window, webview, app, resources,
// image, menu.
PluginList make_core_plugins();

}  // namespace lumen
