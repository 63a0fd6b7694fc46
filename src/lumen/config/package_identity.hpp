// The package's name, version and descriptive texts.
#pragma once

#include "support/semver/semver.hpp"

#include <string>
#include <string_view>

namespace lumen {

struct PackageIdentity {
    std::string package_name;
    support::semver::Version package_version;
    std::string_view package_authors;
    std::string_view package_description;
    std::string_view build_name;
};

}  // namespace lumen
