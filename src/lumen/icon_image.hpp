// An image for a window icon: RGBA pixels, 8 bits per channel, not premultiplied, rows
// from the top, width × height × 4 bytes; borrowed constant data or owned.
#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace lumen {

struct IconImage {
    std::variant<std::span<const std::uint8_t>, std::vector<std::uint8_t>> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    std::span<const std::uint8_t> rgba() const {
        return std::visit([](const auto& bytes) { return std::span<const std::uint8_t>(bytes); }, pixels);
    }
};

}  // namespace lumen
