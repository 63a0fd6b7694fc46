#include "support/semver/semver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using support::semver::compare;
using support::semver::compare_precedence;
using support::semver::Identifier;
using support::semver::parse_version;
using support::semver::Version;

Version parsed(const std::string& text) {
    auto version = parse_version(text);
    EXPECT_TRUE(version.ok()) << text << ": " << (version.ok() ? "" : version.error().message);
    return version.ok() ? std::move(version).value() : Version{};
}

TEST(SemverParse, ReadsEveryPart) {
    const Version v = parsed("18446744073709551615.0.7-rc.18446744073709551615.x-1.0a+exp.sha.5114f85.007");
    EXPECT_EQ(v.major, 18446744073709551615ULL);
    EXPECT_EQ(v.minor, 0U);
    EXPECT_EQ(v.patch, 7U);
    const std::vector<Identifier> pre{{std::string("rc")}, {18446744073709551615ULL}, {std::string("x-1")},
                                      {std::string("0a")}};
    EXPECT_EQ(v.pre, pre);
    EXPECT_EQ(v.build, (std::vector<std::string>{"exp", "sha", "5114f85", "007"}));
    EXPECT_EQ(v.to_string(), "18446744073709551615.0.7-rc.18446744073709551615.x-1.0a+exp.sha.5114f85.007");
}

TEST(SemverParse, RejectsWithAMessageNamingTheFault) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "empty version text"},
        {"v1.2.3", "expected major version number, found character 'v'"},
        {" 1.2.3", "expected major version number, found character ' '"},
        {"1", "expected '.' after major version number, found end of text"},
        {"1.2", "expected '.' after minor version number, found end of text"},
        {"1.", "expected minor version number, found end of text"},
        {"1.2.x", "expected patch version number, found character 'x'"},
        {"1.2.3x", "unexpected character 'x' after patch version number"},
        {"1.2.3 ", "unexpected character ' ' after patch version number"},
        {"1.2.3.4", "unexpected character '.' after patch version number"},
        {"1,2.3", "unexpected character ',' after major version number"},
        {"1.2.3\xc3\xa9", "unexpected byte 0xC3 after patch version number"},
        {"01.2.3", "major version number has a leading zero"},
        {"1.00.3", "minor version number has a leading zero"},
        {"18446744073709551616.0.0", "major version number does not fit in 64 bits"},
        {"0.0.99999999999999999999", "patch version number does not fit in 64 bits"},
        {"1.2.3-", "empty pre-release identifier"},
        {"1.2.3-a..b", "empty pre-release identifier"},
        {"1.2.3-a.", "empty pre-release identifier"},
        {"1.2.3-+b", "empty pre-release identifier"},
        {"1.2.3-a_b", "unexpected character '_' in pre-release version"},
        {"1.2.3-01", "numeric pre-release identifier '01' has a leading zero"},
        {"1.2.3-18446744073709551616", "numeric pre-release identifier '18446744073709551616' does not fit in 64 bits"},
        {"1.2.3+", "empty build metadata identifier"},
        {"1.2.3+a..b", "empty build metadata identifier"},
        {"1.2.3+a+b", "unexpected character '+' in build metadata"},
        {"1.2.3+a b", "unexpected character ' ' in build metadata"},
    };
    for (const Case& c : cases) {
        const auto result = parse_version(c.text);
        ASSERT_FALSE(result.ok()) << c.text;
        EXPECT_EQ(result.error().message, c.message) << c.text;
    }
}

TEST(SemverParse, AcceptsEdgeForms) {
    // Alphanumeric identifiers may be long and start with zeros; build identifiers may too.
    for (const char* text : {"0.0.0", "1.2.3-99999999999999999999a", "1.2.3-0a.00a", "1.2.3+00.0001",
                             "1.2.3--", "1.2.3-0.0", "1.2.3+-.-"}) {
        const auto result = parse_version(text);
        ASSERT_TRUE(result.ok()) << text << ": " << result.error().message;
        EXPECT_EQ(result->to_string(), text);
    }
}

int sign(std::strong_ordering order) { return order < 0 ? -1 : order > 0 ? 1 : 0; }

// The program's order against the running version 0.1.0, through compare and the operators.
TEST(SemverOrder, AgainstTheRunningVersion) {
    struct Case {
        const char* offered;
        int expected;
    };
    const Case cases[] = {{"0.1.1", 1}, {"1.0.0", 1}, {"0.1.0", 0}, {"0.0.9", -1}, {"0.1.0-beta", -1}};
    const Version running = parsed("0.1.0");
    for (const Case& c : cases) {
        const Version offered = parsed(c.offered);
        EXPECT_EQ(sign(compare(offered, running)), c.expected) << c.offered;
        EXPECT_EQ(offered > running, c.expected > 0) << c.offered;
        EXPECT_EQ(offered == running, c.expected == 0) << c.offered;
        EXPECT_EQ(offered < running, c.expected < 0) << c.offered;
    }
}

TEST(SemverOrder, BuildMetadataIsTheFinalKey) {
    // Each list ascends in the total order while every member has the same precedence.
    const std::vector<std::vector<const char*>> chains = {
        {"1.0.0", "1.0.0+2", "1.0.0+10", "1.0.0+18446744073709551616", "1.0.0+a", "1.0.0+a.1", "1.0.0+a.b", "1.0.0+b"},
        {"1.0.0+001", "1.0.0+01", "1.0.0+1", "1.0.0+2"},
        {"1.0.0-rc.1", "1.0.0-rc.1+B", "1.0.0-rc.1+a"},
    };
    for (const auto& chain : chains) {
        for (std::size_t i = 0; i < chain.size(); ++i) {
            for (std::size_t j = 0; j < chain.size(); ++j) {
                const Version a = parsed(chain[i]);
                const Version b = parsed(chain[j]);
                EXPECT_EQ(compare_precedence(a, b), 0) << chain[i] << " vs " << chain[j];
                EXPECT_EQ(sign(compare(a, b)), sign(i <=> j)) << chain[i] << " vs " << chain[j];
            }
        }
    }
}

TEST(SemverOrder, BuildMetadataNeverOverridesPrecedence) {
    EXPECT_TRUE(parsed("1.0.0-rc.1+zzz") < parsed("1.0.0-rc.2"));
    EXPECT_TRUE(parsed("1.0.0+zzz") < parsed("1.0.1"));
    EXPECT_TRUE(parsed("1.0.0-alpha+zzz") < parsed("1.0.0"));
    EXPECT_EQ(compare_precedence(parsed("2.0.0"), parsed("1.9.9")), 1);
    EXPECT_EQ(compare_precedence(parsed("1.9.9"), parsed("2.0.0")), -1);
}

}  // namespace
