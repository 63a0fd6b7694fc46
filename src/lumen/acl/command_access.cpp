#include "lumen/acl/command_access.hpp"

#include <algorithm>

namespace lumen::acl {
namespace {

bool origin_matches(const GrantOrigin& granted, const CommandOrigin& origin) {
    if (const auto* remote = std::get_if<RemoteGrantOrigin>(&granted)) {
        return !origin.is_local() && remote->pattern.matches(*origin.remote_url());
    }
    return origin.is_local();
}

bool any_label_matches(const SharedList<LabelPattern>& patterns, std::string_view label) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [label](const LabelPattern& pattern) { return pattern.matches(label); });
}

}  // namespace

std::optional<GrantList> check_command_access(const CommandAuthority& authority, std::string_view command,
                                              std::string_view window_label, std::string_view page_view_label,
                                              const CommandOrigin& origin) {
    if (auto denied = authority.denied.find(command); denied != authority.denied.end()) {
        const GrantList& denials = denied->second;
        if (std::any_of(denials.begin(), denials.end(),
                        [&origin](const CommandGrant& grant) { return origin_matches(grant.origin, origin); })) {
            return std::nullopt;
        }
    }
    auto allowed = authority.allowed.find(command);
    if (allowed == authority.allowed.end()) return std::nullopt;

    GrantList selected;
    for (const CommandGrant& grant : allowed->second) {
        if (!origin_matches(grant.origin, origin)) continue;
        if (any_label_matches(grant.page_view_labels, page_view_label) ||
            any_label_matches(grant.window_labels, window_label)) {
            selected.push_back(grant);
        }
    }
    if (selected.empty()) return std::nullopt;
    return selected;
}

}  // namespace lumen::acl
