// Giving a GTK window an icon from RGBA pixels.
#pragma once

#include "lumen/icon_image.hpp"

typedef struct _GtkWindow GtkWindow;

namespace lumen::gtk {

// Sets `icon` as the window's icon; an icon whose pixel count does not match its size
// is left out.
void set_window_icon(GtkWindow* window, const IconImage& icon);

}  // namespace lumen::gtk
