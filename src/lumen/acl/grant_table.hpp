// The resolved grants of the application's capabilities, keyed by command.
#pragma once

#include "lumen/acl/command_grant.hpp"
#include "lumen/acl/text_keyed_map.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumen::acl {

struct ScopeSet {
    std::vector<nlohmann::json> allowed;
    std::vector<nlohmann::json> denied;
};

// Command key ("plugin:shell|open") to its grants in table order.
using GrantMap = TextKeyedMap<GrantList>;
using CommandScopeMap = std::map<std::uint64_t, ScopeSet>;
using GlobalScopeMap = TextKeyedMap<ScopeSet>;

struct GrantTable {
    GrantMap allowed;
    GrantMap denied;
    CommandScopeMap command_scopes;
    GlobalScopeMap global_scopes;
};

// Stores `grants` under `key`; the list the key held before is handed back.
std::optional<GrantList> insert_grant_list(GrantMap& map, std::string key, GrantList grants);

}  // namespace lumen::acl
