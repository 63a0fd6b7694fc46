// The image decoder on gdk-pixbuf.
#pragma once

#include "lumen/image_decoder.hpp"

namespace lumen::gtk {

class GdkImageDecoder final : public ImageDecoder {
public:
    base::Result<IconImage, std::string> decode(std::span<const std::uint8_t> bytes) const override;
};

}  // namespace lumen::gtk
