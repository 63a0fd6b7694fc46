// The shell's own error page, shown when a page keeps losing its web process. It is
// served by the asset scheme ahead of the embedded front end, runs no script and offers
// one button that asks the shell to try the page again.
#pragma once

#include "lumen/assets/asset_response.hpp"

#include <string_view>

namespace lumen {

inline constexpr std::string_view kErrorPagePath = "/__lumen__/error.html";

AssetResponse error_page_response();

}  // namespace lumen
