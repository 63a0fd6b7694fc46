// Decoding encoded images into RGBA pixels: the platform's image library behind the shell.
#pragma once

#include "lumen/icon_image.hpp"
#include "base/result.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace lumen {

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // The pixels of the PNG or ICO image in `bytes`, owned; the image library's reason
    // when they do not decode.
    virtual base::Result<IconImage, std::string> decode(std::span<const std::uint8_t> bytes) const = 0;
};

}  // namespace lumen
