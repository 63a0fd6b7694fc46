#include "support/url/url.hpp"

#include <gtest/gtest.h>

#include <string>

namespace support::url {
namespace {

std::string encoded(std::string_view input, EncodeSet set) {
    std::string out = "=";
    percent_encode_append(out, input, set);
    return out;
}

TEST(PercentEncoding, EachSetEncodesItsOwnCodePoints) {
    const std::string_view sample = " \"#'<>?`{}/:;=@[]|$%&+,!()~*\x7F\xC3\xA9";
    EXPECT_EQ(encoded(sample, EncodeSet::C0Control), "= \"#'<>?`{}/:;=@[]|$%&+,!()~*%7F%C3%A9");
    EXPECT_EQ(encoded(sample, EncodeSet::Fragment), "=%20%22#'%3C%3E?%60{}/:;=@[]|$%&+,!()~*%7F%C3%A9");
    EXPECT_EQ(encoded(sample, EncodeSet::Query), "=%20%22%23'%3C%3E?`{}/:;=@[]|$%&+,!()~*%7F%C3%A9");
    EXPECT_EQ(encoded(sample, EncodeSet::SpecialQuery), "=%20%22%23%27%3C%3E?`{}/:;=@[]|$%&+,!()~*%7F%C3%A9");
    EXPECT_EQ(encoded(sample, EncodeSet::Path), "=%20%22%23'%3C%3E%3F%60%7B%7D/:;=@[]|$%&+,!()~*%7F%C3%A9");
    EXPECT_EQ(encoded(sample, EncodeSet::Userinfo),
              "=%20%22%23'%3C%3E%3F%60%7B%7D%2F%3A%3B%3D%40%5B%5D%7C$%&+,!()~*%7F%C3%A9");
    EXPECT_EQ(encoded(sample, EncodeSet::Component),
              "=%20%22%23'%3C%3E%3F%60%7B%7D%2F%3A%3B%3D%40%5B%5D%7C%24%25%26%2B%2C!()~*%7F%C3%A9");
    EXPECT_EQ(encoded(sample, EncodeSet::FormUrlencoded),
              "=+%22%23%27%3C%3E%3F%60%7B%7D%2F%3A%3B%3D%40%5B%5D%7C%24%25%26%2B%2C%21%28%29%7E*%7F%C3%A9");
}

TEST(PercentEncoding, DecodingLeavesMalformedEscapes) {
    EXPECT_EQ(percent_decode("%41%2a%zz%4%"), "A*%zz%4%");
    EXPECT_EQ(percent_decode("%E2%80%BD%25%2E"), "\xE2\x80\xBD%.");
}

struct InputCase {
    const char* input;
    const char* href;
};

class IllFormedInputTest : public ::testing::TestWithParam<InputCase> {};

// Ill-formed UTF-8 reads as U+FFFD per maximal subpart, before tabs and newlines go.
TEST_P(IllFormedInputTest, ReadsAsReplacementCharacters) {
    const auto url = parse_url(GetParam().input);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->href(), GetParam().href);
}

INSTANTIATE_TEST_SUITE_P(Url, IllFormedInputTest, ::testing::Values(
    InputCase{"http://h/\xFF", "http://h/%EF%BF%BD"},
    InputCase{"http://h/\xE2\x82", "http://h/%EF%BF%BD"},
    InputCase{"http://h/\xED\xA0\x80", "http://h/%EF%BF%BD%EF%BF%BD%EF%BF%BD"},
    InputCase{"http://h/\xC3\t\xA9", "http://h/%EF%BF%BD%EF%BF%BD"},
    InputCase{"foo:\xC3?\xC3#\xC3", "foo:%EF%BF%BD?%EF%BF%BD#%EF%BF%BD"}));

TEST(IllFormedInput, FailsInADomain) {
    EXPECT_FALSE(parse_url("http://\xC3/"));
    EXPECT_FALSE(parse_url("http://%C3/"));
}

}  // namespace
}  // namespace support::url
