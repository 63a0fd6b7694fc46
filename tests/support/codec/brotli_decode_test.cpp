#include "support/codec/brotli_decode.hpp"

#include <gtest/gtest.h>

#include <brotli/encode.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using support::codec::brotli_decode;
using support::codec::BrotliDecodeError;

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& bytes, int quality, int window_bits) {
    std::vector<std::uint8_t> stream(BrotliEncoderMaxCompressedSize(bytes.size()) + 16);
    std::size_t size = stream.size();
    EXPECT_TRUE(BrotliEncoderCompress(quality, window_bits, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(), &size,
                                      stream.data()));
    stream.resize(size);
    return stream;
}

std::vector<std::uint8_t> text_bytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 12345;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>('a' + (state >> 16) % 26);
    }
    return bytes;
}

// Inputs of many sizes and shapes, each decoded to its stated size.
TEST(BrotliDecode, RoundTripsToTheStatedSize) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {0x2a}},
        {"exactly one buffer", text_bytes(4096)},
        {"many input slices", text_bytes(150'000)},
        {"repetitive: small input, large output", std::vector<std::uint8_t>(300'000, 'x')},
    };
    for (const Case& c : cases) {
        for (int window_bits : {10, 22, 24}) {
            const auto stream = compress(c.bytes, 11, window_bits);
            auto decoded = brotli_decode(stream, c.bytes.size());
            ASSERT_TRUE(decoded) << c.what << ", window " << window_bits;
            EXPECT_EQ(*decoded, c.bytes) << c.what << ", window " << window_bits;
        }
    }
}

TEST(BrotliDecode, DamagedStreamsAreErrors) {
    const auto stream = compress(text_bytes(20'000), 11, 22);
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, stream.size() / 2, stream.size() - 1}) {
        auto decoded = brotli_decode(std::span(stream).first(cut), 20'000);
        ASSERT_FALSE(decoded) << "cut at " << cut;
        EXPECT_EQ(decoded.error(), BrotliDecodeError::Truncated) << "cut at " << cut;
    }
    // The header's window-size field set to the large-window marker, which RFC 7932
    // streams never use.
    std::vector<std::uint8_t> large_window = stream;
    large_window[0] = 0x11;
    auto decoded = brotli_decode(large_window, 20'000);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error(), BrotliDecodeError::Corrupt);
}

// A stream that decodes to more or fewer bytes than stated is an error, and the output
// never grows past the stated size.
TEST(BrotliDecode, AnotherSizeThanStatedIsAnError) {
    const auto bytes = text_bytes(20'000);
    const auto stream = compress(bytes, 11, 22);
    for (std::size_t stated : {std::size_t{0}, std::size_t{1}, std::size_t{19'999}, std::size_t{20'001}, std::size_t{1} << 20}) {
        auto decoded = brotli_decode(stream, stated);
        ASSERT_FALSE(decoded) << "stated " << stated;
        EXPECT_EQ(decoded.error(), BrotliDecodeError::SizeMismatch) << "stated " << stated;
    }
    const auto empty = compress({}, 11, 22);
    auto decoded = brotli_decode(empty, 1);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error(), BrotliDecodeError::SizeMismatch);
}

}  // namespace
