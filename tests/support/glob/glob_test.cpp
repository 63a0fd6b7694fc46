#include "support/glob/glob.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using support::glob::label_matches;
using support::glob::parse_glob_pattern;

struct GlobCase {
    const char* pattern;
    const char* label;
    bool matches;
};

void PrintTo(const GlobCase& c, std::ostream* out) { *out << '"' << c.pattern << "\" on \"" << c.label << '"'; }

class GlobMatching : public testing::TestWithParam<GlobCase> {};

TEST_P(GlobMatching, MatchesTheWholeLabel) {
    const GlobCase& c = GetParam();
    auto pattern = parse_glob_pattern(c.pattern);
    ASSERT_TRUE(pattern.ok()) << pattern.error().message;
    EXPECT_EQ(label_matches(*pattern, c.label), c.matches) << "pattern \"" << c.pattern << "\", label \"" << c.label << "\"";
}

INSTANTIATE_TEST_SUITE_P(Table, GlobMatching, testing::Values(
    // Plain text: exact and case-sensitive.
    GlobCase{"main", "main", true}, GlobCase{"main", "Main", false}, GlobCase{"main", "mai", false},
    GlobCase{"main", "mainx", false}, GlobCase{"main", "xmain", false}, GlobCase{"", "", true}, GlobCase{"", "a", false},
    // "*": any run, including none.
    GlobCase{"*", "", true}, GlobCase{"*", "any label", true}, GlobCase{"m*n", "mn", true},
    GlobCase{"m*n", "main", true}, GlobCase{"m*n", "mainx", false}, GlobCase{"m*n", "mxn", true}, GlobCase{"main*", "main-2", true},
    GlobCase{"*a*b*c*", "xaybzc", true}, GlobCase{"*a*b*c*", "xaybz", false}, GlobCase{"**x", "yx", true},
    GlobCase{"*ab", "aab", true}, GlobCase{"*ab", "abab", true}, GlobCase{"*ab", "aba", false},
    // "?": exactly one code point.
    GlobCase{"?", "\xC3\xA9", true}, GlobCase{"??", "\xC3\xA9", false}, GlobCase{"?", "", false},
    GlobCase{"w?n", "win", true},
    // Sets: members, ranges, negation, a leading "]" and a "-" at either end as literals.
    GlobCase{"[abc]", "b", true}, GlobCase{"[abc]", "d", false}, GlobCase{"[a-c]x", "bx", true},
    GlobCase{"[a-c]x", "Bx", false}, GlobCase{"[!a-c]", "d", true}, GlobCase{"[!a-c]", "b", false},
    GlobCase{"[^a-c]", "b", false}, GlobCase{"[]a]", "]", true}, GlobCase{"[!]a]", "]", false},
    GlobCase{"[a-]", "-", true}, GlobCase{"[-a]", "-", true}, GlobCase{"[\xC3\xA9-\xC3\xAB]", "\xC3\xAA", true},
    GlobCase{"[ab]", "ab", false},
    // Backslash: the next character is literal, inside sets too.
    GlobCase{"\\*", "*", true}, GlobCase{"\\*", "a", false}, GlobCase{"a\\?", "a?", true}, GlobCase{"a\\?", "ab", false},
    GlobCase{"[\\]]", "]", true}, GlobCase{"[a\\-c]", "b", false}, GlobCase{"[a\\-c]", "-", true},
    // An ill-formed label byte is one character that only wildcards match.
    GlobCase{"m?in", "m\xFFin", true}, GlobCase{"m[!a]in", "m\xFFin", true}, GlobCase{"main", "m\xFFin", false}));

TEST(GlobPattern, RejectsMalformedPatterns) {
    for (const char* text : {"[abc", "[", "[!", "[]", "[z-a]", "abc\\", "[a\\", "m\xFFin"}) {
        EXPECT_FALSE(parse_glob_pattern(text).ok()) << "pattern \"" << text << "\"";
    }
}

TEST(GlobPattern, KeepsItsText) {
    auto pattern = parse_glob_pattern("win-[0-9]*");
    ASSERT_TRUE(pattern.ok());
    EXPECT_EQ(pattern->text(), "win-[0-9]*");
}

TEST(GlobPattern, ManyStarsOnALongLabelDoNotBacktrackExponentially) {
    auto pattern = parse_glob_pattern("*a*a*a*a*a*a*a*a*a*a*a*a*b");
    ASSERT_TRUE(pattern.ok());
    const std::string label(20000, 'a');
    EXPECT_FALSE(label_matches(*pattern, label));
    EXPECT_TRUE(label_matches(*pattern, label + "b"));
}

}  // namespace
