#include "lumen/gtk/window_icon.hpp"

#include <gtk/gtk.h>

namespace lumen::gtk {

void set_window_icon(GtkWindow* window, const IconImage& icon) {
    const std::span<const std::uint8_t> pixels = icon.rgba();
    if (icon.width == 0 || icon.height == 0 ||
        pixels.size() != static_cast<std::size_t>(icon.width) * icon.height * 4) {
        return;
    }
    // GdkPixbuf keeps RGBA unpremultiplied, as the icon holds it; the pixels are copied.
    GBytes* bytes = g_bytes_new(pixels.data(), pixels.size());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                                  static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
    gtk_window_set_icon(window, pixbuf);
    g_object_unref(pixbuf);
    g_bytes_unref(bytes);
}

}  // namespace lumen::gtk
