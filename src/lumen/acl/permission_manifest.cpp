#include "lumen/acl/permission_manifest.hpp"

namespace lumen::acl {

std::optional<PermissionManifest> insert_manifest(ManifestMap& manifests, std::string key,
                                                  PermissionManifest manifest) {
    return replace_entry(manifests, std::move(key), std::move(manifest));
}

std::optional<PermissionEntry> insert_permission(PermissionManifest& manifest, std::string identifier,
                                                 PermissionEntry entry) {
    return replace_entry(manifest.permissions, std::move(identifier), std::move(entry));
}

}  // namespace lumen::acl
