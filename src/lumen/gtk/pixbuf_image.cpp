#include "lumen/gtk/pixbuf_image.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <vector>

namespace lumen::gtk {

GdkPixbuf* pixbuf_from_image(const IconImage& image) {
    const std::span<const std::uint8_t> pixels = image.rgba();
    if (image.width == 0 || image.height == 0 ||
        pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return nullptr;
    }
    // GdkPixbuf keeps RGBA unpremultiplied, as the image holds it; the pixels are copied.
    GBytes* bytes = g_bytes_new(pixels.data(), pixels.size());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                                  static_cast<int>(image.height), static_cast<int>(image.width * 4));
    g_bytes_unref(bytes);
    return pixbuf;
}

IconImage image_from_pixbuf(GdkPixbuf* pixbuf) {
    GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(pixbuf) ? GDK_PIXBUF(g_object_ref(pixbuf))
                                                       : gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
    const auto width = static_cast<std::size_t>(gdk_pixbuf_get_width(rgba));
    const auto height = static_cast<std::size_t>(gdk_pixbuf_get_height(rgba));
    const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(rgba));
    const std::uint8_t* source = gdk_pixbuf_read_pixels(rgba);
    std::vector<std::uint8_t> pixels(width * height * 4);
    for (std::size_t row = 0; row < height; ++row) {
        std::memcpy(pixels.data() + row * width * 4, source + row * stride, width * 4);
    }
    g_object_unref(rgba);
    return IconImage{std::move(pixels), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

}  // namespace lumen::gtk
