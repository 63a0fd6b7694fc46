#include "support/text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace support::text {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<char32_t> code_points;  // as Python's bytes.decode("utf-8", "replace") gives them
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

std::vector<char32_t> decode_all(std::string_view bytes) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < bytes.size();) {
        const DecodedCodePoint decoded = decode_utf8(bytes, i);
        EXPECT_GE(decoded.length, 1u);
        out.push_back(decoded.code_point);
        i += decoded.length;
    }
    return out;
}

std::string encode_all(const std::vector<char32_t>& code_points) {
    std::string out;
    for (const char32_t c : code_points) append_utf8(out, c);
    return out;
}

class Utf8DecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecoderTest, ReplacesEachMaximalSubpart) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(decode_all(c.bytes), c.code_points);
    const std::string decoded = encode_all(c.code_points);
    EXPECT_EQ(utf8_decode_without_bom(c.bytes), decoded);
    EXPECT_EQ(is_valid_utf8(c.bytes), decoded == c.bytes);
    std::string storage;
    EXPECT_EQ(as_scalar_values(c.bytes, storage), decoded);
}

constexpr char32_t R = kReplacementCharacter;

INSTANTIATE_TEST_SUITE_P(Edges, Utf8DecoderTest, ::testing::Values(
    DecodeCase{"U007F", "\x7F", {0x7F}},
    DecodeCase{"U0080", "\xC2\x80", {0x80}},
    DecodeCase{"U07FF", "\xDF\xBF", {0x7FF}},
    DecodeCase{"U0800", "\xE0\xA0\x80", {0x800}},
    DecodeCase{"UD7FF", "\xED\x9F\xBF", {0xD7FF}},
    DecodeCase{"UFFFF", "\xEF\xBF\xBF", {0xFFFF}},
    DecodeCase{"U10000", "\xF0\x90\x80\x80", {0x10000}},
    DecodeCase{"U10FFFF", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
    DecodeCase{"Above10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
    DecodeCase{"LeadF5", "\xF5\x80\x80\x80", {R, R, R, R}},
    DecodeCase{"ByteOrderMarkKept", "\xEF\xBB\xBF" "a", {0xFEFF, 'a'}}));

INSTANTIATE_TEST_SUITE_P(Truncated, Utf8DecoderTest, ::testing::Values(
    DecodeCase{"ThreeByteBeforeAscii", "a\xE2\x82" "b", {'a', R, 'b'}},
    DecodeCase{"ThreeByteAtEnd", "\xE2\x82", {R}},
    DecodeCase{"FourByteAtEnd", "\xF0\x9F\x98", {R}},
    DecodeCase{"TwoByteAtEnd", "\xC3", {R}},
    DecodeCase{"AfterAWholeOne", "\xF0\x9F\x98\x80x\xF0\x9F\x98", {0x1F600, 'x', R}},
    DecodeCase{"ContinuationRestored", "\xE2(\xA1", {R, '(', R}},
    DecodeCase{"LoneContinuation", "\x80", {R}},
    DecodeCase{"NeverALead", "\xFF", {R}}));

INSTANTIATE_TEST_SUITE_P(OverlongAndSurrogate, Utf8DecoderTest, ::testing::Values(
    DecodeCase{"OverlongC0", "\xC0\xAF", {R, R}},
    DecodeCase{"OverlongC1", "\xC1\xBF", {R, R}},
    DecodeCase{"OverlongE0", "\xE0\x80\xAF", {R, R, R}},
    DecodeCase{"OverlongE0Highest", "\xE0\x9F\xBF", {R, R, R}},
    DecodeCase{"OverlongF0", "\xF0\x80\x80\xAF", {R, R, R, R}},
    DecodeCase{"OverlongF0Highest", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
    DecodeCase{"SurrogateD800", "\xED\xA0\x80", {R, R, R}},
    DecodeCase{"SurrogateDFFF", "\xED\xBF\xBF", {R, R, R}}));

TEST(Utf8ScalarValues, WellFormedInputIsNotCopied) {
    const std::string input = "https://example.com/\xC3\xA9";
    std::string storage;
    EXPECT_EQ(as_scalar_values(input, storage).data(), input.data());
    EXPECT_TRUE(storage.empty());
}

TEST(Utf8Ascii, StopsAtTheFirstNonAsciiByteAnywhere) {
    EXPECT_TRUE(is_ascii(""));
    EXPECT_TRUE(is_ascii("0123456789abcdefgh"));
    for (std::size_t at = 0; at < 17; ++at) {
        std::string text(17, 'a');
        text[at] = '\x80';
        EXPECT_FALSE(is_ascii(text)) << at;
        EXPECT_FALSE(is_valid_utf8(text)) << at;
    }
}

}  // namespace
}  // namespace support::text
