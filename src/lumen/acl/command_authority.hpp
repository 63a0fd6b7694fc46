// What the window shell consults for every page command: the permission manifests and
// the grant table, moved into one record behind one lock.
#pragma once

#include "lumen/acl/grant_table.hpp"
#include "lumen/acl/permission_manifest.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lumen::acl {

// Key under which the manifests would hold one for the application's own commands.
inline constexpr std::string_view kAppManifestKey = "__app-acl__";

// Scope values resolved for commands that ask for them, behind a lock of its own.
struct ScopeCache {
    std::mutex mutex;
    TextKeyedMap<nlohmann::json> entries;
};

struct CommandAuthority {
    ManifestMap manifests;
    GrantMap allowed;
    GrantMap denied;
    CommandScopeMap command_scopes;
    GlobalScopeMap global_scopes;
    // The scope store's caches: one per key of command_scopes and one for global_scopes,
    // where the scope values resolved for a command are kept once it asks for them.
    // Pending: no command asks for its scope values yet; nothing fills or reads the caches.
    std::map<std::uint64_t, ScopeCache> command_scope_cache;
    std::unique_ptr<ScopeCache> global_scope_cache;
    // Held while a page command is examined; a pointer so that the authority can move.
    std::unique_ptr<std::mutex> mutex;
};

CommandAuthority new_command_authority(ManifestMap manifests, GrantTable table);

bool has_app_manifest(const CommandAuthority& authority);

}  // namespace lumen::acl
