// The part list that a parsed pattern string is made of, and the options that shape it.
#pragma once

#include <string>
#include <vector>

namespace support::urlpattern {

enum class PartType { FixedText, Regexp, SegmentWildcard, FullWildcard };
enum class PartModifier { None, Optional, ZeroOrMore, OneOrMore };

struct Part {
    PartType type = PartType::FixedText;
    std::string value;
    PartModifier modifier = PartModifier::None;
    std::string name;
    std::string prefix;
    std::string suffix;
};

using PartList = std::vector<Part>;

// Per-component options; '\0' stands for the empty delimiter or prefix code point.
struct PatternOptions {
    char delimiter = '\0';
    char prefix = '\0';
    bool ignore_case = false;
};

inline constexpr PatternOptions kDefaultOptions{};
inline constexpr PatternOptions kHostnameOptions{'.', '\0', false};
inline constexpr PatternOptions kPathnameOptions{'/', '/', false};

}  // namespace support::urlpattern
