// An image a page keeps in its resource table: RGBA pixels and their size, charged to the
// page view's image bound for as long as the image lives (a menu icon may keep it).
#pragma once

#include "lumen/bridge/resource_table.hpp"
#include "lumen/icon_image.hpp"

#include <utility>

namespace lumen {

class ImageResource final : public Resource {
public:
    ImageResource(IconImage image, ResourceCharge pixels) : image_(std::move(image)), pixels_(std::move(pixels)) {}
    const IconImage& image() const { return image_; }
    // The pixels borrowed, valid while this resource lives.
    IconImage borrowed() const { return IconImage{image_.rgba(), image_.width, image_.height}; }

private:
    IconImage image_;
    ResourceCharge pixels_;
};

}  // namespace lumen
