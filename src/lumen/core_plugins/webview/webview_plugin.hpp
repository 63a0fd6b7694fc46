// The core plug-in "webview": the page views, their place and size, and the developer tools.
#pragma once

#include "lumen/plugin.hpp"

namespace lumen {

// get_all_webviews -> [{windowLabel, label}]; webview_position {x, y} and webview_size
// {width, height} in physical pixels, inside the window, for the page view an optional
// `label` names (default: the calling one); internal_toggle_devtools -> null, in debug
// builds only: other builds refuse it.
Plugin make_webview_plugin();

}  // namespace lumen
