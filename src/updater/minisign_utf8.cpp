#include "updater/minisign_utf8.hpp"

#include <cstddef>

namespace updater {

namespace {

struct Sequence {
    bool valid = false;
    std::size_t length = 1;  // of the sequence, or of the ill-formed subsequence
};

// Reads the sequence that starts at `bytes[i]`.
Sequence read_sequence(std::span<const std::uint8_t> bytes, std::size_t i) {
    const std::uint8_t lead = bytes[i];
    if (lead < 0x80) return {true, 1};
    std::size_t continuation = 0;
    std::uint8_t low = 0x80;  // allowed range of the first continuation byte
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuation = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuation = 2;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuation = 3;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return {false, 1};
    }
    for (std::size_t k = 1; k <= continuation; ++k) {
        if (i + k >= bytes.size()) return {false, k};
        const std::uint8_t b = bytes[i + k];
        const bool fits = k == 1 ? (b >= low && b <= high) : (b & 0xC0) == 0x80;
        if (!fits) return {false, k};
    }
    return {true, continuation + 1};
}

}  // namespace

bool is_valid_utf8(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto sequence = read_sequence(bytes, i);
        if (!sequence.valid) return false;
        i += sequence.length;
    }
    return true;
}

std::string repair_utf8(std::string_view text) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto sequence = read_sequence(bytes, i);
        if (sequence.valid) {
            out.append(text.substr(i, sequence.length));
        } else {
            out += "\xEF\xBF\xBD";
        }
        i += sequence.length;
    }
    return out;
}

}  // namespace updater
