// A window or page-view label pattern: a glob, matched by plain comparison when its text
// holds no glob syntax.
#pragma once

#include "support/glob/glob.hpp"
#include "base/result.hpp"

#include <string>
#include <string_view>

namespace lumen::acl {

class LabelPattern {
public:
    static base::Result<LabelPattern, support::glob::GlobError> parse(std::string_view text);

    const std::string& text() const { return glob_.text(); }
    bool matches(std::string_view label) const { return plain_ ? label == glob_.text() : glob_.matches(label); }

private:
    LabelPattern(support::glob::GlobPattern glob, bool plain) : glob_(std::move(glob)), plain_(plain) {}

    support::glob::GlobPattern glob_;
    bool plain_;  // printable ASCII without "*", "?", "[" or "\": only the same text matches
};

}  // namespace lumen::acl
