#include "support/url/url.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace support::url {
namespace {

struct HostCase {
    const char* input;
    bool is_opaque;
    std::optional<std::string> serialized;  // nullopt: the parse fails
};

void PrintTo(const HostCase& c, std::ostream* os) { *os << '"' << c.input << (c.is_opaque ? "\" opaque" : "\""); }

class HostParseTest : public ::testing::TestWithParam<HostCase> {};

TEST_P(HostParseTest, ParsesAndSerializes) {
    const HostCase& c = GetParam();
    const auto host = parse_host(c.input, c.is_opaque);
    ASSERT_EQ(host.ok(), c.serialized.has_value()) << (host ? serialize_host(*host) : host.error().message());
    if (!host) return;
    EXPECT_EQ(serialize_host(*host), *c.serialized);
    // A serialized host parses back to itself.
    const auto again = parse_host(*c.serialized, c.is_opaque);
    ASSERT_TRUE(again);
    EXPECT_EQ(serialize_host(*again), *c.serialized);
}

INSTANTIATE_TEST_SUITE_P(Ipv6, HostParseTest, ::testing::Values(
    HostCase{"[1:0:0:2:0:0:3:4]", false, "[1::2:0:0:3:4]"},
    HostCase{"[1:0:2:0:3:0:4:0]", false, "[1:0:2:0:3:0:4:0]"},
    HostCase{"[0:0:0:0:0:0:0:0]", false, "[::]"},
    HostCase{"[1::]", false, "[1::]"},
    HostCase{"[::ffff:1.2.3.4]", true, "[::ffff:102:304]"},
    HostCase{"[::1.2.3]", false, std::nullopt},
    HostCase{"[::01.2.3.4]", false, std::nullopt},
    HostCase{"[1:2:3:4:5:6:7:8:9]", false, std::nullopt},
    HostCase{"[1::2::3]", false, std::nullopt},
    HostCase{"[", false, std::nullopt},
    HostCase{"[]", false, std::nullopt}));

INSTANTIATE_TEST_SUITE_P(Ipv4, HostParseTest, ::testing::Values(
    HostCase{"0x7f.1", false, "127.0.0.1"},
    HostCase{"4294967295", false, "255.255.255.255"},
    HostCase{"0377.0xff.255.255.", false, "255.255.255.255"},
    HostCase{"4294967296", false, std::nullopt},
    HostCase{"256.1.1.1", false, std::nullopt},
    HostCase{"1.2.3.4.5", false, std::nullopt},
    HostCase{"99999999999999999999999", false, std::nullopt},
    HostCase{"1.0x", false, "1.0.0.0"},
    HostCase{"a.0x", false, std::nullopt},
    HostCase{"a.09", false, std::nullopt},
    HostCase{"1.2.3.4", true, "1.2.3.4"}));

INSTANTIATE_TEST_SUITE_P(Domain, HostParseTest, ::testing::Values(
    HostCase{"EXAMPLE.com", false, "example.com"},
    HostCase{"%45x%61mple.com", false, "example.com"},
    HostCase{"%C3%BC.example", false, "xn--tda.example"},
    HostCase{"%FF.example", false, std::nullopt},
    HostCase{"exa%25mple", false, std::nullopt},
    HostCase{"\xEF\xBC\x85" "41.com", false, std::nullopt},
    HostCase{"ex^ample", false, std::nullopt},
    HostCase{"\xC3\xBC.Example", true, "%C3%BC.Example"},
    HostCase{"ex%ample", true, "ex%ample"},
    HostCase{"ex^ample", true, std::nullopt},
    HostCase{"", true, ""}));

struct DomainCase {
    const char* domain;
    bool be_strict;
    std::optional<std::string> ascii;  // nullopt: the domain is refused
};

void PrintTo(const DomainCase& c, std::ostream* os) { *os << '"' << c.domain << (c.be_strict ? "\" strict" : "\""); }

class DomainToAsciiTest : public ::testing::TestWithParam<DomainCase> {};

TEST_P(DomainToAsciiTest, FollowsTheDomainParser) {
    const DomainCase& c = GetParam();
    const auto ascii = domain_to_ascii(c.domain, c.be_strict);
    ASSERT_EQ(ascii.ok(), c.ascii.has_value()) << (ascii ? ascii.value() : ascii.error().message());
    if (ascii) {
        EXPECT_EQ(ascii.value(), *c.ascii);
    }
}

INSTANTIATE_TEST_SUITE_P(Relaxed, DomainToAsciiTest, ::testing::Values(
    DomainCase{"Fa\xC3\x9F.example", false, "xn--fa-hia.example"},
    DomainCase{"-\xC3\xBC.com", false, "xn----eha.com"},
    DomainCase{"ab--\xC3\xBC.com", false, "xn--ab---3ra.com"},
    DomainCase{"a..\xC3\xBC", false, "a..xn--tda"},
    DomainCase{"XN--invalid-punycode-.A_B", false, "xn--invalid-punycode-.a_b"},
    // Punycode for "xn--ü": a decoded label must not start with "xn--".
    DomainCase{"xn--xn---3ra.\xC3\xBC", false, std::nullopt},
    DomainCase{"xn--.\xC3\xBC", false, std::nullopt},
    DomainCase{"\xE2\x80\x8D.\xC3\xBC", false, std::nullopt},
    DomainCase{"\xD7\x90" "1.\xC3\xBC", false, "xn--1-zhc.xn--tda"},
    DomainCase{"1\xD7\x90.\xC3\xBC", false, std::nullopt},
    DomainCase{"\xEF\xBC\x9A.\xC3\xBC", false, std::nullopt},
    DomainCase{"\xE2\x80\x8B", false, std::nullopt}));

// Changes of the IDNA Mapping Table in Unicode 15.1 and 16.0, which ICU 72 (Unicode 15.0)
// does not know; Punycode as Python's "punycode" codec gives it.
INSTANTIATE_TEST_SUITE_P(CurrentTables, DomainToAsciiTest, ::testing::Values(
    // U+1E9E LATIN CAPITAL LETTER SHARP S maps to U+00DF (15.1), a deviation kept as it is.
    DomainCase{"\xE1\xBA\x9E.com", false, "xn--zca.com"},
    // U+10A0 GEORGIAN CAPITAL LETTER AN maps to U+2D00 (16.0); it was disallowed.
    DomainCase{"\xE1\x82\xA0.ge", false, "xn--rkj.ge"},
    // U+1160 HANGUL JUNGSEONG FILLER is ignored (16.0); it was disallowed.
    DomainCase{"a\xE1\x85\xA0" "b.com", false, "ab.com"},
    // U+0340 COMBINING GRAVE TONE MARK maps to U+0300, which may not begin a label.
    DomainCase{"\xCD\x80" "a.com", false, std::nullopt}));

INSTANTIATE_TEST_SUITE_P(Strict, DomainToAsciiTest, ::testing::Values(
    DomainCase{"Example.com", true, "example.com"},
    DomainCase{"a_b.com", true, std::nullopt},
    DomainCase{"-x.com", true, std::nullopt},
    DomainCase{"a..b", true, std::nullopt},
    DomainCase{"xn--", true, std::nullopt},
    DomainCase{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.com", true, std::nullopt}));

// Long domains are converted in pieces; the result must be that of the whole domain.
class LongDomainTest : public ::testing::Test {
protected:
    static std::string repeated(std::string_view label, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            if (i != 0) out += '.';
            out += label;
        }
        return out;
    }
};

TEST_F(LongDomainTest, ConvertsEveryLabel) {
    const auto ascii = domain_to_ascii(repeated("\xC3\xBC", 3000) + ".");
    ASSERT_TRUE(ascii);
    EXPECT_EQ(ascii.value(), repeated("xn--tda", 3000) + ".");
}

TEST_F(LongDomainTest, AppliesTheBidiRuleToLabelsFarFromTheRightToLeftOne) {
    const std::string far_labels = "1a." + repeated("b", 2000);
    EXPECT_TRUE(domain_to_ascii(far_labels + ".\xC3\xBC"));
    EXPECT_FALSE(domain_to_ascii(far_labels + ".\xD7\x90"));
    EXPECT_TRUE(domain_to_ascii("a." + repeated("b", 2000) + ".\xD7\x90"));
}

TEST_F(LongDomainTest, StrictModeChecksTheWholeLength) {
    EXPECT_FALSE(domain_to_ascii(repeated("\xC3\xBC", 400), true));
}

}  // namespace
}  // namespace support::url
