#include "support/codec/siphash.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using support::codec::Hash128;
using support::codec::siphash13_128;
using support::codec::siphash_128;

constexpr std::uint64_t kKeyWord0 = 0x0706050403020100ULL;  // key bytes 00..07
constexpr std::uint64_t kKeyWord1 = 0x0f0e0d0c0b0a0908ULL;  // key bytes 08..0f

std::vector<std::uint8_t> counting_bytes(std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// Output bytes as the reference writes them: each word little-endian, first word first.
Hash128 from_output_bytes(const std::string& hex) {
    Hash128 hash;
    for (std::size_t i = 0; i < 16; ++i) {
        const auto byte = static_cast<std::uint64_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
        (i < 8 ? hash.first : hash.second) |= byte << (8 * (i % 8));
    }
    return hash;
}

::testing::AssertionResult same(const Hash128& got, const Hash128& want) {
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "got {" << got.first << ", " << got.second << "}, want {"
                                         << want.first << ", " << want.second << "}";
}

// The published SipHash-2-4-128 vectors (key 00..0f, message 00..len-1) check the round
// function, the message padding at every tail length and the 128-bit finalisation.
TEST(SipHash, Reference24VectorsWith128BitOutput) {
    struct Case {
        std::size_t length;
        const char* output;
    };
    const Case cases[] = {
        {0, "a3817f04ba25a8e66df67214c7550293"},  {1, "da87c1d86b99af44347659119b22fc45"},
        {2, "8177228da4a45dc7fca38bdef60affe4"},  {3, "9c70b60c5267a94e5f33b6b02985ed51"},
        {4, "f88164c12d9c8faf7d0f6e7c7bcd5579"},  {5, "1368875980776f8854527a07690e9627"},
        {6, "14eeca338b208613485ea0308fd7a15e"},  {7, "a1f1ebbed8dbc153c0b84aa61ff08239"},
        {8, "3b62a9ba6258f5610f83e264f31497b4"},  {15, "5493e99933b0a8117e08ec0f97cfc3d9"},
        {16, "6ee2a4ca67b054bbfd3315bf85230577"}, {63, "5150d1772f50834a503e069a973fbd7c"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(same(siphash_128<2, 4>(kKeyWord0, kKeyWord1, counting_bytes(c.length)), from_output_bytes(c.output)))
            << "length " << c.length;
    }
}

// Produced by siphash_vectors.py, an independent implementation checked against the
// reference vectors above.
TEST(SipHash, Vectors13With128BitOutput) {
    struct Case {
        std::size_t length;
        Hash128 expected;
    };
    const Case cases[] = {
        {0, {0xbea58827b2bc7ee7ULL, 0x013030dd6adb62fdULL}},  {1, {0xa8edd36004376ffcULL, 0x63f02f2bcc73055eULL}},
        {2, {0x9b836905097f7875ULL, 0x95ea6a8c54c95b85ULL}},  {3, {0x9ff7dc1efaccc56bULL, 0x43d7eb1277182348ULL}},
        {4, {0x5a282bac714e780cULL, 0x252cbf8fe7928e9fULL}},  {5, {0x0c625b3489db28f3ULL, 0x3e849526a4295279ULL}},
        {6, {0x10e743f7293dd0dcULL, 0xf8a68539e8b05109ULL}},  {7, {0xc3e0aaf223b98410ULL, 0x77ab4808c82e2fa6ULL}},
        {8, {0xb4dae3d5e1fe12aaULL, 0x99c7f935ab164f72ULL}},  {9, {0x9439f32c04b8dd81ULL, 0x427c1394000e72f4ULL}},
        {15, {0x6c52bdb205557ec1ULL, 0x09017e1eeccd2129ULL}}, {16, {0xeb8e511557d9a8d0ULL, 0x93179e3df8b013b5ULL}},
        {17, {0x8d66bb3ff9264123ULL, 0xecf7bdfee8125197ULL}}, {63, {0x6f42fe4ee300584cULL, 0xad6052a70a6b9f07ULL}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(same(siphash13_128(kKeyWord0, kKeyWord1, counting_bytes(c.length)), c.expected))
            << "length " << c.length;
    }
}

// Text keys as a lookup hashes them: first key word 0, the second a map's key.
constexpr std::uint64_t kMapKey = 0xb33780d1db3dcb27ULL;
static_assert(siphash13_128(0, kMapKey, "/index.html") == Hash128{0x8f78cbe8ec479df1ULL, 0x3815fac56ff540fcULL},
              "usable at compile time");

TEST(SipHash, TextKeysHashTheirBytes) {
    struct Case {
        const char* text;
        Hash128 expected;
    };
    const Case cases[] = {
        {"", {0xd27c7533213308c6ULL, 0x2ec7147cb532cc6eULL}},
        {"/index.html", {0x8f78cbe8ec479df1ULL, 0x3815fac56ff540fcULL}},
        {"/vite.svg", {0x7fdc5a2d6b20df29ULL, 0x8d1beb82ad070daaULL}},
        {"/assets/index-B-p1RUyF.js", {0x4abd5befda37bbf9ULL, 0xeecc9669e117c62fULL}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(same(siphash13_128(0, kMapKey, std::string_view(c.text)), c.expected)) << c.text;
        const std::string text = c.text;
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        EXPECT_TRUE(same(siphash13_128(0, kMapKey, bytes), c.expected)) << c.text;
    }
}

}  // namespace
