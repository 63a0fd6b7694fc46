// The core plug-in "window": the window queries pages may make, and toggling maximize.
#pragma once

#include "lumen/plugin.hpp"

namespace lumen {

// Every command takes an optional `label` (default: the calling page's window). Answers
// in physical pixels: inner_position, outer_position, cursor_position {x, y}; inner_size,
// outer_size {width, height}; monitors (current_monitor, primary_monitor, available_monitors,
// monitor_from_point {x, y}) as {name, size, position, workArea, scaleFactor} or null;
// scale_factor; theme "light" or "dark"; title; the is_* flags; get_all_windows (labels).
// internal_toggle_maximize -> null.
Plugin make_window_plugin();

}  // namespace lumen
