// One grant of a command key: the origin and the labels of the pages that may call it.
#pragma once

#include "lumen/acl/origin_pattern.hpp"
#include "support/glob/glob.hpp"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace lumen::acl {

using LabelPattern = support::glob::GlobPattern;

// The window shell's own pages.
struct LocalGrantOrigin {};
// Pages whose address matches the pattern.
struct RemoteGrantOrigin {
    OriginPattern pattern;
};
using GrantOrigin = std::variant<LocalGrantOrigin, RemoteGrantOrigin>;

struct CommandGrant {
    GrantOrigin origin;
    std::vector<LabelPattern> window_labels;
    std::vector<LabelPattern> page_view_labels;
    std::optional<std::uint64_t> scope_id;  // key into the command scopes
};

using GrantList = std::vector<CommandGrant>;

}  // namespace lumen::acl
