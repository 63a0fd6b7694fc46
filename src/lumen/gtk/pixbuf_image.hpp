// Converting between the shell's RGBA images and GdkPixbuf.
#pragma once

#include "lumen/icon_image.hpp"

typedef struct _GdkPixbuf GdkPixbuf;

namespace lumen::gtk {

// A new pixbuf holding a copy of the pixels; null when the image's size and pixels disagree.
GdkPixbuf* pixbuf_from_image(const IconImage& image);

// The pixbuf's pixels as RGBA, owned (an opaque pixbuf gets alpha 255).
IconImage image_from_pixbuf(GdkPixbuf* pixbuf);

}  // namespace lumen::gtk
