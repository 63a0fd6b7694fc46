#include "lumen/gtk/window_icon.hpp"

#include "lumen/gtk/pixbuf_image.hpp"

#include <gtk/gtk.h>

namespace lumen::gtk {

void set_window_icon(GtkWindow* window, const IconImage& icon) {
    GdkPixbuf* pixbuf = pixbuf_from_image(icon);
    if (pixbuf == nullptr) return;
    gtk_window_set_icon(window, pixbuf);
    g_object_unref(pixbuf);
}

}  // namespace lumen::gtk
