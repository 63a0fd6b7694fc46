#include "context/permissions/permission_manifests.hpp"

#include "context/permissions/module_declarations.hpp"
#include "context/permissions/permission_naming.hpp"
#include "context/permissions/shell_scope_schema.hpp"

#include <string>
#include <string_view>

namespace mirelune::permissions {
namespace {

using lumen::acl::PermissionBundle;
using lumen::acl::PermissionEntry;
using lumen::acl::PermissionManifest;

// The one manifest that carries a scope schema.
constexpr std::string_view kShellManifestKey = "shell";

PermissionEntry allow_entry(std::string_view command) {
    PermissionEntry entry;
    entry.identifier = allow_identifier(command);
    entry.description = "Enables the " + std::string(command) + " command without any pre-configured scope.";
    entry.commands_allowed.emplace_back(command);
    return entry;
}

PermissionEntry deny_entry(std::string_view command) {
    PermissionEntry entry;
    entry.identifier = deny_identifier(command);
    entry.description = "Denies the " + std::string(command) + " command without any pre-configured scope.";
    entry.commands_denied.emplace_back(command);
    return entry;
}

PermissionBundle default_bundle(std::string description, std::vector<std::string> members) {
    return PermissionBundle{std::string(kDefaultBundleId), std::move(description), std::move(members)};
}

PermissionManifest bundle_group_manifest(const BundleGroupDeclaration& group) {
    std::string description = "Default core plugins set which includes:\n";
    std::vector<std::string> members;
    for (std::string_view module_key : group.member_modules) {
        members.push_back(bundle_reference(module_key, kDefaultBundleId));
        description += "- '" + members.back() + "'\n";
    }
    PermissionManifest manifest;
    manifest.default_bundle = default_bundle(std::move(description), std::move(members));
    return manifest;
}

PermissionManifest module_manifest(const ModuleDeclaration& module) {
    std::vector<std::string> members;
    for (std::string_view command : module.bundle_commands) members.push_back(allow_identifier(command));
    PermissionManifest manifest;
    manifest.default_bundle = default_bundle(std::string(module.bundle_description), std::move(members));
    for (std::string_view command : module.commands) {
        PermissionEntry entry = allow_entry(command);
        std::string identifier = entry.identifier;
        lumen::acl::insert_permission(manifest, std::move(identifier), std::move(entry));
    }
    for (std::string_view command : module.commands) {
        PermissionEntry entry = deny_entry(command);
        std::string identifier = entry.identifier;
        lumen::acl::insert_permission(manifest, std::move(identifier), std::move(entry));
    }
    return manifest;
}

}  // namespace

lumen::acl::ManifestMap build_permission_manifests() {
    lumen::acl::ManifestMap manifests;
    lumen::acl::insert_manifest(manifests, std::string(kCoreBundleGroup.manifest_key),
                                bundle_group_manifest(kCoreBundleGroup));
    for (const ModuleDeclaration& module : kModuleDeclarations) {
        PermissionManifest manifest = module_manifest(module);
        if (module.manifest_key == kShellManifestKey) manifest.global_scope_schema = shell_scope_schema();
        lumen::acl::insert_manifest(manifests, std::string(module.manifest_key), std::move(manifest));
    }
    return manifests;
}

}  // namespace mirelune::permissions
