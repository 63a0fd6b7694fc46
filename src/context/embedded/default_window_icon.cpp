#include "context/embedded/default_window_icon.hpp"

namespace mirelune::context {

lumen::IconImage default_window_icon() {
    return lumen::IconImage{std::span<const std::uint8_t>(kDefaultWindowIconPixels), kDefaultWindowIconSize,
                            kDefaultWindowIconSize};
}

}  // namespace mirelune::context
