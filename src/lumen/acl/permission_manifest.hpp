// Permission manifests: the permissions each command module defines and its bundles.
#pragma once

#include "lumen/acl/text_keyed_map.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumen::acl {

enum class TargetPlatform : std::uint8_t { Windows, Linux, MacOs, Android, Ios };

struct PermissionEntry {
    std::string identifier;
    std::optional<std::string> description;
    std::vector<std::string> commands_allowed;
    std::vector<std::string> commands_denied;
    std::optional<std::vector<nlohmann::json>> scope_allowed;
    std::optional<std::vector<nlohmann::json>> scope_denied;
    std::optional<std::vector<TargetPlatform>> target_platforms;
    std::optional<std::uint64_t> permission_version;  // positive when set
};

struct PermissionBundle {
    std::string identifier;
    std::string description;
    std::vector<std::string> permission_ids;
};

struct PermissionManifest {
    std::optional<PermissionBundle> default_bundle;
    TextKeyedMap<PermissionEntry> permissions;
    TextKeyedMap<PermissionBundle> bundles;
    std::optional<nlohmann::json> global_scope_schema;
};

using ManifestMap = TextKeyedMap<PermissionManifest>;

// Both inserts replace a record already held under the key and hand the earlier one back.
std::optional<PermissionManifest> insert_manifest(ManifestMap& manifests, std::string key,
                                                  PermissionManifest manifest);
std::optional<PermissionEntry> insert_permission(PermissionManifest& manifest, std::string identifier,
                                                 PermissionEntry entry);

}  // namespace lumen::acl
