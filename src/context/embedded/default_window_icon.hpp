// The default window icon: icons/icon.svg rendered at 32 x 32 when the program is built.
#pragma once

#include "lumen/icon_image.hpp"

#include <array>
#include <cstdint>

namespace mirelune::context {

inline constexpr std::uint32_t kDefaultWindowIconSize = 32;

// RGBA, not premultiplied, rows from the top.
extern const std::array<std::uint8_t, kDefaultWindowIconSize * kDefaultWindowIconSize * 4> kDefaultWindowIconPixels;

// The icon, its pixels borrowed from the constant above.
lumen::IconImage default_window_icon();

}  // namespace mirelune::context
