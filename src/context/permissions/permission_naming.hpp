// Naming rules shared by the manifest builder and the build-time grant generator.
#pragma once

#include "lumen/names/plugin_command_name.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace mirelune::permissions {

inline constexpr std::string_view kDefaultBundleId = "default";
inline constexpr std::string_view kCoreKeyPrefix = "core:";

// "allow-" or "deny-" and the command name with hyphens for underscores.
inline std::string permission_identifier(std::string_view prefix, std::string_view command) {
    std::string identifier(prefix);
    identifier += command;
    std::replace(identifier.begin() + static_cast<std::ptrdiff_t>(prefix.size()), identifier.end(), '_', '-');
    return identifier;
}
inline std::string allow_identifier(std::string_view command) { return permission_identifier("allow-", command); }
inline std::string deny_identifier(std::string_view command) { return permission_identifier("deny-", command); }

// "core:path" with "default" names that manifest's bundle as "core:path:default".
inline std::string bundle_reference(std::string_view manifest_key, std::string_view bundle_id) {
    std::string reference(manifest_key);
    reference += ':';
    reference += bundle_id;
    return reference;
}

// The page addresses a core module by its bare name ("core:app" is "app").
inline std::string_view page_module_name(std::string_view manifest_key) {
    if (manifest_key.starts_with(kCoreKeyPrefix)) manifest_key.remove_prefix(kCoreKeyPrefix.size());
    return manifest_key;
}

// "plugin:" + module + "|" + command, the name under which the page sends the command.
inline std::string command_key(std::string_view manifest_key, std::string_view command) {
    return lumen::plugin_command_name(page_module_name(manifest_key), command);
}

}  // namespace mirelune::permissions
