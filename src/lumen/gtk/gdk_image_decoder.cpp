#include "lumen/gtk/gdk_image_decoder.hpp"

#include "lumen/gtk/pixbuf_image.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <array>

namespace lumen::gtk {

namespace {

// The loader by the data's signature: PNG, else the icon loader; gdk-pixbuf's other
// loaders are never given page data.
const char* loader_type(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint8_t, 4> kPng{0x89, 'P', 'N', 'G'};
    return bytes.size() >= kPng.size() && std::equal(kPng.begin(), kPng.end(), bytes.begin()) ? "png" : "ico";
}

std::string take_message(GError* error, const char* otherwise) {
    std::string message = error != nullptr ? error->message : otherwise;
    g_clear_error(&error);
    return message;
}

}  // namespace

base::Result<IconImage, std::string> GdkImageDecoder::decode(std::span<const std::uint8_t> bytes) const {
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(loader_type(bytes), &error);
    if (loader == nullptr) return base::err(take_message(error, "no image loader"));
    const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error) != FALSE;
    // Closing also reports data that ends early.
    const bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr) != FALSE;
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (!written || !closed || pixbuf == nullptr) {
        g_object_unref(loader);
        return base::err(take_message(error, "the data holds no image"));
    }
    IconImage image = image_from_pixbuf(pixbuf);
    g_object_unref(loader);
    return image;
}

}  // namespace lumen::gtk
