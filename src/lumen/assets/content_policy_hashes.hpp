// A configured content-security policy with the hashes of a page's scripts and styles
// added: script entries to the "script-src" sources, style entries to "style-src".
#pragma once

#include "lumen/assets/csp_hash_entry.hpp"
#include "lumen/config/security_settings.hpp"

#include <span>
#include <string>

namespace lumen {

// The policy as header text ("name source source; name source"). Directives keep their
// order; a directive that gets hashes but is not in the policy is added at its end.
std::string content_policy_with_hashes(const ContentPolicy& policy, std::span<const CspHashEntry> hashes);

}  // namespace lumen
