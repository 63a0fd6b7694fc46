#include "support/codec/z85.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using support::codec::z85_decode;
using support::codec::z85_encode;

using Bytes = std::vector<std::uint8_t>;

TEST(Z85, EncodesAndDecodesKnownGroups) {
    struct Case {
        Bytes bytes;
        const char* text;
    };
    const Case cases[] = {
        {{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"},
        {{}, ""},
        {{0x00, 0x00, 0x00, 0x00}, "00000"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"},
        {{0x00, 0x00, 0x00, 0x54}, "0000#"},  // 84, the last digit
        {{0x00, 0x00, 0x00, 0x55}, "00010"},  // 85, the first carry
    };
    for (const Case& c : cases) {
        EXPECT_EQ(z85_encode(c.bytes), c.text);
        const auto decoded = z85_decode(c.text);
        ASSERT_TRUE(decoded.ok()) << c.text << ": " << decoded.error();
        EXPECT_EQ(*decoded, c.bytes) << c.text;
    }
}

TEST(Z85, RoundTripsEveryByteValueAtEveryGroupPosition) {
    Bytes bytes;
    for (int shift = 0; shift < 4; ++shift) {
        for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7 + shift));
    }
    const std::string text = z85_encode(bytes);
    EXPECT_EQ(text.size(), bytes.size() / 4 * 5);
    EXPECT_EQ(text.find_first_of("\"'\\ "), std::string::npos);
    const auto decoded = z85_decode(text);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(*decoded, bytes);
}

TEST(Z85, RejectsMalformedText) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"Hell", "Z85 text of 4 characters is not a multiple of 5"},
        {"HelloWorld!", "Z85 text of 11 characters is not a multiple of 5"},
        {"Hel\"o", "invalid Z85 character '\"' at position 3"},
        {"HelloWor~d", "invalid Z85 character '~' at position 8"},
        {"Hello Worl", "invalid Z85 character ' ' at position 5"},
        {std::string("Hell\x80", 5), "invalid Z85 byte 0x80 at position 4"},
        {std::string("He\0lo", 5), "invalid Z85 byte 0x00 at position 2"},
        {"%nSc1", "Z85 group at position 0 exceeds 32 bits"},
        {"00000#####", "Z85 group at position 5 exceeds 32 bits"},
    };
    for (const Case& c : cases) {
        const auto decoded = z85_decode(c.text);
        ASSERT_FALSE(decoded.ok()) << c.text;
        EXPECT_EQ(decoded.error(), c.message);
    }
}

TEST(Z85DeathTest, EncodingAPartialGroupIsFatal) {
    const Bytes three{1, 2, 3};
    EXPECT_EXIT(z85_encode(three), ::testing::ExitedWithCode(101), "3 bytes is not a multiple of 4");
}

}  // namespace
