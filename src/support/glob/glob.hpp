// Case-sensitive shell-style glob matching of a whole label: "*" any run of characters,
// "?" one character, "[...]" one character of a set (ranges, negation with "!" or "^").
#pragma once

#include "support/result.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace support::glob {

struct GlobError {
    std::string message;
};

class GlobPattern {
public:
    const std::string& text() const { return text_; }
    bool matches(std::string_view label) const;

private:
    friend Result<GlobPattern, GlobError> parse_glob_pattern(std::string_view text);
    struct Token;  // defined in the implementation
    std::string text_;
    std::vector<std::string> tokens_;  // compiled form; layout is the implementation's
};

Result<GlobPattern, GlobError> parse_glob_pattern(std::string_view text);
inline bool label_matches(const GlobPattern& pattern, std::string_view label) { return pattern.matches(label); }

}  // namespace support::glob
