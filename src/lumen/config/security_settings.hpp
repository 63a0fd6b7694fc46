// What the window shell adds around the pages it serves and the commands they call.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lumen {

// A content-security policy, either one text or directives with their sources.
using ContentPolicy = std::variant<std::string, std::map<std::string, std::vector<std::string>>>;

// The switch form (on/off) or the list of directives the shell leaves alone.
using AssetPolicyModification = std::variant<bool, std::vector<std::string>>;

struct IsolationPattern {
    std::string directory;
};

// A capability given whole, or the identifier of one defined elsewhere.
struct CapabilityIdentifier {
    std::string identifier;
};
struct InlineCapability {
    std::string json;
};
using CapabilityReference = std::variant<CapabilityIdentifier, InlineCapability>;

struct CustomHeaders {
    std::map<std::string, std::string> headers;
};

// The shell sends `content_policy`, with the hashes the asset table holds for the page
// added, as the "Content-Security-Policy" header of the HTML pages it serves from the
// embedded assets. The capability references are resolved when the program is built. There is no
// asset protocol for local files, so its switch and scope are carried and never read.
// Pending: the shell does not act on `dev_content_policy`, `freeze_prototypes`,
// `asset_policy_modification`, `isolation_pattern` or `custom_headers` (the shipped
// settings leave them unset or off).
struct SecuritySettings {
    std::optional<ContentPolicy> content_policy;
    std::optional<ContentPolicy> dev_content_policy;
    bool freeze_prototypes = false;
    AssetPolicyModification asset_policy_modification = false;
    std::vector<std::string> asset_protocol_scope;
    bool asset_protocol_enabled = false;
    std::optional<IsolationPattern> isolation_pattern;
    std::vector<CapabilityReference> capability_refs;
    std::optional<CustomHeaders> custom_headers;
};

}  // namespace lumen
