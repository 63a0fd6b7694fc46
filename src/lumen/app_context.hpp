// Everything the window shell is started with, built once by the program.
#pragma once

#include "lumen/acl/command_authority.hpp"
#include "lumen/assets/embedded_asset_table.hpp"
#include "lumen/config/app_configuration.hpp"
#include "lumen/config/package_identity.hpp"
#include "lumen/icon_image.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumen {

struct AppContext {
    AppConfiguration configuration;
    PackageIdentity package_identity;
    // An application icon of its own; the program has none.
    std::optional<std::vector<std::uint8_t>> app_icon;
    std::optional<IconImage> default_window_icon;
    // The table in an allocation of its own, shared with the page views that serve it.
    std::shared_ptr<const EmbeddedAssetTable> assets;
    // Consulted for every page command; shared because it holds its lock.
    std::shared_ptr<acl::CommandAuthority> command_authority;
};

}  // namespace lumen
