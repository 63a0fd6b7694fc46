// The ECMAScript ("v" flag) to PCRE2 translation, through the compiled regex: where the
// two dialects differ, matches must follow ECMAScript, and ECMAScript's syntax errors
// must stay errors.
#include "support/urlpattern/compiled_regex.hpp"
#include "support/urlpattern/ecmascript_regex.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using support::urlpattern::CompiledRegex;
using support::urlpattern::translate_ecmascript_regex;

std::optional<CompiledRegex> compile(const std::string& source, bool ignore_case) {
    auto translated = translate_ecmascript_regex(source, ignore_case);
    if (!translated.ok()) return std::nullopt;
    auto compiled = CompiledRegex::compile(*translated, ignore_case);
    if (!compiled.ok()) return std::nullopt;
    return std::move(compiled).value();
}

struct MatchCase {
    const char* source;
    std::string subject;
    bool matches;
    bool ignore_case = false;
};

void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << '/' << c.source << '/' << (c.ignore_case ? "vi" : "v") << " on \"" << c.subject << '"';
}

class EcmascriptMatching : public testing::TestWithParam<MatchCase> {};

TEST_P(EcmascriptMatching, FollowsEcmascript) {
    const MatchCase& c = GetParam();
    const std::optional<CompiledRegex> regex = compile(c.source, c.ignore_case);
    ASSERT_TRUE(regex) << c.source;
    EXPECT_EQ(regex->matches(c.subject), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Table, EcmascriptMatching, testing::Values(
    // Anchors and "." as ECMAScript reads them: "$" only at the very end, "." no line terminator.
    MatchCase{"^a$", "a\n", false}, MatchCase{"^.$", "\n", false}, MatchCase{"^.$", "\xE2\x80\xA8", false},
    MatchCase{"^.$", "\xF0\x9F\x98\x80", true}, MatchCase{"^[^]$", "\n", true}, MatchCase{"^[]$", "", false},
    MatchCase{"^(?s:.)$", "\n", true}, MatchCase{"^(?m:a$)\\nb$", "a\nb", true},
    // Class escapes with ECMAScript's sets.
    MatchCase{"^\\d+$", "0123456789", true}, MatchCase{"^\\d$", "\xD9\xA3", false}, MatchCase{"^\\w$", "\xC3\xA9", false},
    MatchCase{"^\\s$", "\xC2\xA0", true}, MatchCase{"^\\s$", "\xEF\xBB\xBF", true}, MatchCase{"^\\s$", "\xC2\x85", false},
    MatchCase{"^\\W$", "-", true}, MatchCase{"^\\bab\\b$", "ab", true},
    // Character escapes.
    MatchCase{"^\\x41\\u0042\\u{43}$", "ABC", true}, MatchCase{"^\\u{1F600}$", "\xF0\x9F\x98\x80", true},
    MatchCase{"^\\uD83D\\uDE00$", "\xF0\x9F\x98\x80", true}, MatchCase{"^\\cJ$", "\n", true},
    MatchCase{"^\\0$", std::string(1, '\0'), true}, MatchCase{"^\\/\\.\\*$", "/.*", true},
    MatchCase{"^a\\uD800?$", "a", true},
    // Quantifiers, including an upper bound beyond PCRE2's.
    MatchCase{"^a{2,3}$", "aaaa", false}, MatchCase{"^a{2,}$", "aaaa", true}, MatchCase{"^a{0,100000}$", "aaa", true},
    MatchCase{"^a+?b$", "aab", true},
    // Groups, references and look-around.
    MatchCase{"^(a)\\1$", "aa", true}, MatchCase{"^(?<x>b)\\k<x>$", "bb", true}, MatchCase{"^\\1(a)$", "a", true},
    MatchCase{"^(?:(a)|b)\\1$", "b", true}, MatchCase{"^(?<=^)a(?=b)b$", "ab", true}, MatchCase{"^(?!a)\\w$", "a", false},
    MatchCase{"^(?<\\u0041>z)$", "z", true},
    // The "v" flag's set notation, strings and properties.
    MatchCase{"^[[a-z]--[aeiou]]$", "b", true}, MatchCase{"^[[a-z]--[aeiou]]$", "e", false},
    MatchCase{"^[\\d&&[0-4]]$", "3", true}, MatchCase{"^[\\d&&[0-4]]$", "7", false},
    MatchCase{"^[\\q{abc|d}x]$", "abc", true}, MatchCase{"^[\\q{abc|d}x]$", "ab", false},
    MatchCase{"^[\\q{abc|ab}]c$", "abc", true}, MatchCase{"^[\\p{L}--\\p{Ll}]$", "A", true},
    MatchCase{"^[\\p{L}--\\p{Ll}]$", "a", false}, MatchCase{"^\\p{Script=Greek}$", "\xCE\xB1", true},
    MatchCase{"^\\p{sc=Grek}$", "a", false}, MatchCase{"^\\P{L}$", "1", true}, MatchCase{"^\\p{Lu}$", "a", false},
    MatchCase{"^[^\\p{Nd}]$", "5", false}, MatchCase{"^\\p{RGI_Emoji}$", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", true},
    MatchCase{"^[\\-\\&]{2}$", "-&", true}, MatchCase{"^[\\b]$", "\b", true},
    // Properties whose data the character library loads rather than compiles in.
    MatchCase{"^\\p{Emoji}$", "\xE2\x9D\xA4", true}, MatchCase{"^\\p{Emoji}$", "a", false},
    MatchCase{"^\\p{CWKCF}$", "A", true}, MatchCase{"^\\p{CWKCF}$", "a", false},
    // Case-insensitive matching, with case folding in set operations and negations.
    MatchCase{"^[a-z]$", "Q", true, true}, MatchCase{"^[^a]$", "A", false, true},
    MatchCase{"^\\u212A$", "k", true, true}, MatchCase{"^[[a-z]&&[A-Z]]$", "m", true, true},
    MatchCase{"^[\\p{Lu}]$", "a", true, true}, MatchCase{"^\\W$", "\xC5\xBF", false, true},
    MatchCase{"^(?i:a)b$", "Ab", true}, MatchCase{"^(?i:a)b$", "AB", false},
    MatchCase{"^(?-i:a)b$", "aB", true, true}, MatchCase{"^(?-i:a)b$", "AB", false, true},
    MatchCase{"^(a)\\1$", "aA", true, true}));

TEST(EcmascriptSyntax, RejectsWhatEcmascriptRejects) {
    for (const char* source : {
             "\\m", "\\H", "\\-", "\\k", "\\k<x>", "\\2(a)", "\\01", "\\x4", "\\u12", "\\u{110000}", "\\c1", "\\p{Greek}",
             "\\p{letter}", "\\p{gc=Greek}", "\\P{RGI_Emoji}", "\\p{L", "{", "}", "]", "a**", "a{2,1}", "a{99999}", "*a",
             "(?=a)*", "(?<=a)?", "^*", "\\b+", "(", ")", "(a", "\\", "(?<a>x)(?<a>y)", "(?<1a>x)", "(?ii:a)", "(?-:a)",
             "(?x:a)", "(?P<n>a)", "[a", "[a-]", "[-a]", "[(]", "[a|b]", "[a&&&b]", "[ab--c]", "[a--b&&c]", "[a-z&&b]",
             "[z-a]", "[a--[b]c]", "[^\\q{ab}]", "[^\\p{RGI_Emoji}]", "[&&a]", "[a!!]", "[\\q{a]", "[\\m]", "[\\1]",
             "[\\B]",
         }) {
        EXPECT_FALSE(translate_ecmascript_regex(source, false).ok()) << source;
    }
}

TEST(EcmascriptSyntax, CapturesFollowTheGroupsOfTheSource) {
    const std::optional<CompiledRegex> regex = compile("^(?<year>\\d{4})-(\\d\\d)(?:-(\\d\\d))?$", false);
    ASSERT_TRUE(regex);
    const auto groups = regex->capture("2024-05", 3);
    ASSERT_TRUE(groups);
    EXPECT_EQ((*groups)[0], "2024");
    EXPECT_EQ((*groups)[1], "05");
    EXPECT_EQ((*groups)[2], std::nullopt);
}

TEST(EcmascriptSyntax, AnOptionalGroupDoesNotCaptureTheEmptyString) {
    const std::optional<CompiledRegex> regex = compile("^(a*)?(a*)*(b*)+$", false);
    ASSERT_TRUE(regex);
    const auto groups = regex->capture("", 3);
    ASSERT_TRUE(groups);
    EXPECT_EQ((*groups)[0], std::nullopt);
    EXPECT_EQ((*groups)[1], std::nullopt);
    // "+" must iterate once, and that first iteration may match empty.
    EXPECT_EQ((*groups)[2], "");
}

TEST(EcmascriptSyntax, DeepNestingIsAnErrorNotACrash) {
    std::string nested_groups;
    std::string nested_classes;
    for (int i = 0; i < 100000; ++i) {
        nested_groups += "(?:";
        nested_classes += "[";
    }
    EXPECT_FALSE(translate_ecmascript_regex(nested_groups, false).ok());
    EXPECT_FALSE(translate_ecmascript_regex(nested_classes, false).ok());
}

}  // namespace
