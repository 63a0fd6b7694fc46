// A content-security hash of a script or a style, as it goes into a policy.
#pragma once

#include <string_view>

namespace lumen {

enum class CspHashKind { Script, Style };

struct CspHashEntry {
    CspHashKind kind = CspHashKind::Script;
    std::string_view text;  // for example 'sha256-…'

    friend constexpr bool operator==(const CspHashEntry&, const CspHashEntry&) = default;
};

}  // namespace lumen
