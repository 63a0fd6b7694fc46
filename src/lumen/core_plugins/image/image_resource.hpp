// An image a page keeps in its resource table: RGBA pixels and their size.
#pragma once

#include "lumen/bridge/resource_table.hpp"
#include "lumen/icon_image.hpp"

#include <utility>

namespace lumen {

class ImageResource final : public Resource {
public:
    explicit ImageResource(IconImage image) : image_(std::move(image)) {}
    const IconImage& image() const { return image_; }

private:
    IconImage image_;
};

}  // namespace lumen
