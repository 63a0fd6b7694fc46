#include "lumen/acl/command_authority.hpp"

#include <utility>

namespace lumen::acl {

CommandAuthority new_command_authority(ManifestMap manifests, GrantTable table) {
    CommandAuthority authority{
        .manifests = std::move(manifests),
        .allowed = std::move(table.allowed),
        .denied = std::move(table.denied),
        .command_scopes = std::move(table.command_scopes),
        .global_scopes = std::move(table.global_scopes),
        .command_scope_cache = {},
        .global_scope_cache = std::make_unique<ScopeCache>(),
        .mutex = std::make_unique<std::mutex>(),
    };
    for (const auto& entry : authority.command_scopes) {
        authority.command_scope_cache.try_emplace(entry.first);
    }
    return authority;
}

bool has_app_manifest(const CommandAuthority& authority) {
    return authority.manifests.contains(kAppManifestKey);
}

}  // namespace lumen::acl
