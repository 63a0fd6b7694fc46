// Case-sensitive shell-style glob matching of a whole label: "*" any run of characters,
// "?" one character, "[...]" one character of a set (ranges, negation with "!" or "^"),
// "\" makes the next character literal. Characters are UTF-8 code points.
#pragma once

#include "base/result.hpp"

#include <string>
#include <string_view>
#include <utility>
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
    friend base::Result<GlobPattern, GlobError> parse_glob_pattern(std::string_view text);

    struct Token {
        enum class Kind { Literal, AnyCharacter, AnyRun, Set };
        Kind kind = Kind::Literal;
        char32_t code_point = 0;                            // Literal
        bool negated = false;                               // Set
        std::vector<std::pair<char32_t, char32_t>> ranges;  // Set: inclusive bounds

        bool matches(char32_t c) const;
    };

    std::string text_;
    std::vector<Token> tokens_;  // runs of "*" collapsed into one AnyRun
};

base::Result<GlobPattern, GlobError> parse_glob_pattern(std::string_view text);
inline bool label_matches(const GlobPattern& pattern, std::string_view label) { return pattern.matches(label); }

}  // namespace support::glob
