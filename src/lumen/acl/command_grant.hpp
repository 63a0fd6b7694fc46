// One grant of a command key: the origin and the labels of the pages that may call it. Its
// parts are immutable, so the copies handed to each command share them.
#pragma once

#include "lumen/acl/label_pattern.hpp"
#include "lumen/acl/origin_pattern.hpp"
#include "lumen/acl/shared_list.hpp"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace lumen::acl {

// The window shell's own pages.
struct LocalGrantOrigin {};
// Pages whose address matches the pattern.
struct RemoteGrantOrigin {
    OriginPattern pattern;
};
using GrantOrigin = std::variant<LocalGrantOrigin, RemoteGrantOrigin>;

struct CommandGrant {
    GrantOrigin origin;
    SharedList<LabelPattern> window_labels;
    SharedList<LabelPattern> page_view_labels;
    // Key into the command scopes.
    // Pending: read once commands ask for their scope values.
    std::optional<std::uint64_t> scope_id;
};

using GrantList = std::vector<CommandGrant>;

}  // namespace lumen::acl
