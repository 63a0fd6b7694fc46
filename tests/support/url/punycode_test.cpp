#include "support/url/punycode.hpp"

#include <gtest/gtest.h>

#include <string>

namespace support::url::detail {
namespace {

struct Sample {
    const char* name;
    std::u32string unicode;
    const char* punycode;
};

void PrintTo(const Sample& s, std::ostream* os) { *os << s.name; }

class PunycodeSampleTest : public ::testing::TestWithParam<Sample> {};

// RFC 3492 § 7.1 sample strings.
TEST_P(PunycodeSampleTest, EncodesAndDecodesTheRfcSample) {
    const Sample& s = GetParam();
    EXPECT_EQ(punycode_encode(s.unicode), s.punycode);
    EXPECT_EQ(punycode_decode(s.punycode), s.unicode);
}

INSTANTIATE_TEST_SUITE_P(Rfc3492, PunycodeSampleTest, ::testing::Values(
    Sample{"ArabicEgyptian",
           U"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631\u0628\u064A\u061F",
           "egbpdaj6bu4bxfgehfvwxn"},
    Sample{"ChineseSimplified", U"\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587", "ihqwcrb4cv8a8dqg056pqjye"},
    Sample{"MixedWithBasicCodePoints", U"3\u5E74B\u7D44\u91D1\u516B\u5148\u751F", "3B-ww4c5e180e575a65lsy2b"},
    Sample{"BasicOnly", U"-> $1.00 <-", "-> $1.00 <--"}));

TEST(PunycodeDecode, RefusesWhatIsNotPunycode) {
    EXPECT_FALSE(punycode_decode("a\xC3\xA4-x"));            // a non-basic code point before the delimiter
    EXPECT_FALSE(punycode_decode("abc!"));                  // not a digit
    EXPECT_FALSE(punycode_decode("-"));                     // a leading delimiter is read as a digit
    EXPECT_FALSE(punycode_decode("ab-c"));                  // the digits end inside a number
    EXPECT_FALSE(punycode_decode("zzzzzzzzzzzzzzzzzzzzz"));  // overflow
    EXPECT_EQ(punycode_decode(""), std::u32string());
}

}  // namespace
}  // namespace support::url::detail
