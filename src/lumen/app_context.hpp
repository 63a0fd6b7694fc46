// Everything the window shell is started with, built once by the program.
#pragma once

#include "lumen/config/app_configuration.hpp"
#include "lumen/config/package_identity.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace lumen {

struct AppContext {
    AppConfiguration configuration;
    PackageIdentity package_identity;
    std::optional<std::vector<std::uint8_t>> app_icon;
};

}  // namespace lumen
