// Resolving a capability's permission references against the module declarations.
#pragma once

#include "base/result.hpp"

#include <set>
#include <string>
#include <vector>

namespace grant_table_generator {

struct ResolvedKeys {
    std::set<std::string> allowed;  // command keys, byte order
    std::set<std::string> denied;
};

// Each reference is a manifest key and, after the last colon, a bundle or permission of
// that manifest; bundles are followed to their members.
base::Result<ResolvedKeys, std::string> resolve_permissions(const std::vector<std::string>& references);

}  // namespace grant_table_generator
