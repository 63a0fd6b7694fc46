// The kind and size an encoded image declares, read before it is decoded so that an image
// of a kind the shell does not take, or one too large to hold, never reaches the decoder.
#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace lumen {

enum class ImageKind { Png, Ico };

struct ImageHeader {
    ImageKind kind = ImageKind::Png;
    // The largest image the file holds (for an icon file, its largest entry).
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The most pixels an image may have: 4 Mi (2048 x 2048), 16 MiB of RGBA, which the page
// reads back as a JSON array of numbers.
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 22;

// Reads the PNG header or the icon directory (and the PNG headers of PNG-coded entries).
// Fails on other kinds, truncated headers, zero sizes and images above kMaxImagePixels.
base::Result<ImageHeader, std::string> read_image_header(std::span<const std::uint8_t> bytes);

// "the image is too large: <w>x<h> pixels, at most <n> are taken" when above the limit.
base::Status<std::string> check_image_size(std::uint64_t width, std::uint64_t height);

}  // namespace lumen
