#include "lumen/acl/label_pattern.hpp"

#include <algorithm>
#include <utility>

namespace lumen::acl {

base::Result<LabelPattern, support::glob::GlobError> LabelPattern::parse(std::string_view text) {
    auto glob = support::glob::parse_glob_pattern(text);
    if (!glob) return base::err(std::move(glob).error());
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '*' && c != '?' && c != '[' && c != '\\';
    });
    return LabelPattern(std::move(glob).value(), plain);
}

}  // namespace lumen::acl
