// SipHash with 128-bit output, usable at compile time. The 128-bit form differs from the
// 64-bit one in three steps: v1 ^= 0xee at the start, the first word after v2 ^= 0xee and
// the finishing rounds, the second word after v1 ^= 0xdd and as many rounds again.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace support::codec {

struct Hash128 {
    std::uint64_t first = 0;
    std::uint64_t second = 0;

    friend constexpr bool operator==(const Hash128&, const Hash128&) = default;
};

namespace detail {

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    constexpr void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13) ^ v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16) ^ v2;
        v0 += v3;
        v3 = std::rotl(v3, 21) ^ v0;
        v2 += v1;
        v1 = std::rotl(v1, 17) ^ v2;
        v2 = std::rotl(v2, 32);
    }
    constexpr void rounds(int count) {
        for (int i = 0; i < count; ++i) round();
    }
    constexpr std::uint64_t fold() const { return v0 ^ v1 ^ v2 ^ v3; }
};

// `Byte` is char or std::uint8_t: text keys hash without a cast at compile time.
template <int CompressionRounds, int FinalizationRounds, class Byte>
constexpr Hash128 siphash_128(std::uint64_t k0, std::uint64_t k1, const Byte* data, std::size_t size) {
    SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL ^ 0xee, k0 ^ 0x6c7967656e657261ULL,
               k1 ^ 0x7465646279746573ULL};
    const auto absorb = [&s](std::uint64_t word) {
        s.v3 ^= word;
        s.rounds(CompressionRounds);
        s.v0 ^= word;
    };
    const auto byte_at = [data](std::size_t i) { return static_cast<std::uint64_t>(static_cast<std::uint8_t>(data[i])); };

    const std::size_t whole = size - size % 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint64_t word = 0;
        for (std::size_t j = 0; j < 8; ++j) word |= byte_at(i + j) << (8 * j);
        absorb(word);
    }
    // The last word: the remaining bytes and the length's low byte on top.
    std::uint64_t last = static_cast<std::uint64_t>(size) << 56;
    for (std::size_t j = 0; whole + j < size; ++j) last |= byte_at(whole + j) << (8 * j);
    absorb(last);

    s.v2 ^= 0xee;
    s.rounds(FinalizationRounds);
    const std::uint64_t first = s.fold();
    s.v1 ^= 0xdd;
    s.rounds(FinalizationRounds);
    return Hash128{first, s.fold()};
}

}  // namespace detail

// SipHash-c-d-128 for any round counts (2-4 is the reference variant).
template <int CompressionRounds, int FinalizationRounds>
constexpr Hash128 siphash_128(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> bytes) {
    return detail::siphash_128<CompressionRounds, FinalizationRounds>(k0, k1, bytes.data(), bytes.size());
}

constexpr Hash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> bytes) {
    return detail::siphash_128<1, 3>(k0, k1, bytes.data(), bytes.size());
}

// The text's bytes as they are (UTF-8 for the program's keys).
constexpr Hash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::string_view text) {
    return detail::siphash_128<1, 3>(k0, k1, text.data(), text.size());
}

}  // namespace support::codec
