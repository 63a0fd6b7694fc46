#include "grant_table_generator/capability_resolver.hpp"

#include "context/permissions/module_declarations.hpp"
#include "context/permissions/permission_naming.hpp"
#include "base/concat.hpp"

#include <string_view>

namespace grant_table_generator {
namespace {

namespace permissions = mirelune::permissions;

base::Status<std::string> resolve(std::string_view reference, ResolvedKeys& keys);

base::Status<std::string> resolve_in_group(const permissions::BundleGroupDeclaration& group,
                                              std::string_view name, ResolvedKeys& keys) {
    if (name != permissions::kDefaultBundleId) {
        return base::err(base::concat({"\"", group.manifest_key, "\" has no permission \"", name, "\""}));
    }
    for (std::string_view member : group.member_modules) {
        if (auto status = resolve(permissions::bundle_reference(member, permissions::kDefaultBundleId), keys);
            !status) {
            return status;
        }
    }
    return base::ok();
}

base::Status<std::string> resolve_in_module(const permissions::ModuleDeclaration& module, std::string_view name,
                                               ResolvedKeys& keys) {
    if (name == permissions::kDefaultBundleId) {
        for (std::string_view command : module.bundle_commands) {
            keys.allowed.insert(permissions::command_key(module.manifest_key, command));
        }
        return base::ok();
    }
    for (std::string_view command : module.commands) {
        if (name == permissions::allow_identifier(command)) {
            keys.allowed.insert(permissions::command_key(module.manifest_key, command));
            return base::ok();
        }
        if (name == permissions::deny_identifier(command)) {
            keys.denied.insert(permissions::command_key(module.manifest_key, command));
            return base::ok();
        }
    }
    return base::err(base::concat({"\"", module.manifest_key, "\" has no permission \"", name, "\""}));
}

base::Status<std::string> resolve(std::string_view reference, ResolvedKeys& keys) {
    const auto colon = reference.rfind(':');
    if (colon == std::string_view::npos) {
        return base::err(base::concat({"permission \"", reference, "\" names no manifest"}));
    }
    const std::string_view manifest_key = reference.substr(0, colon);
    const std::string_view name = reference.substr(colon + 1);
    if (manifest_key == permissions::kCoreBundleGroup.manifest_key) {
        return resolve_in_group(permissions::kCoreBundleGroup, name, keys);
    }
    if (const auto* module = permissions::find_module_declaration(manifest_key)) {
        return resolve_in_module(*module, name, keys);
    }
    return base::err(base::concat({"no manifest \"", manifest_key, "\" for permission \"", reference, "\""}));
}

}  // namespace

base::Result<ResolvedKeys, std::string> resolve_permissions(const std::vector<std::string>& references) {
    ResolvedKeys keys;
    for (const std::string& reference : references) {
        if (auto status = resolve(reference, keys); !status) return base::err(std::move(status).error());
    }
    return keys;
}

}  // namespace grant_table_generator
