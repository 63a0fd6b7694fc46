// Everything the window shell is started with, built once by the program.
#pragma once

#include "lumen/acl/command_authority.hpp"
#include "lumen/config/app_configuration.hpp"
#include "lumen/config/package_identity.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumen {

struct AppContext {
    AppConfiguration configuration;
    PackageIdentity package_identity;
    // Pending: no window icon is embedded yet, so this stays unset and nothing reads it.
    std::optional<std::vector<std::uint8_t>> app_icon;
    // Consulted for every page command; shared because it holds its lock.
    std::shared_ptr<acl::CommandAuthority> command_authority;
};

}  // namespace lumen
