#include "support/codec/z85.hpp"

#include "support/fatal.hpp"

#include <array>

namespace support::codec {
namespace {

constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(kAlphabet.size() == 85);

constexpr std::uint8_t kNotADigit = 0xFF;

constexpr std::array<std::uint8_t, 256> kDigitOf = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(kNotADigit);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    }
    return table;
}();

std::string describe(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) return std::string("character '") + c + "'";
    constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

}  // namespace

std::string z85_encode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % 4 != 0) {
        fatal("Z85 input of " + std::to_string(bytes.size()) + " bytes is not a multiple of 4");
    }
    std::string text(bytes.size() / 4 * 5, '\0');
    char* out = text.data();
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t value = static_cast<std::uint32_t>(bytes[i]) << 24 | static_cast<std::uint32_t>(bytes[i + 1]) << 16 |
                              static_cast<std::uint32_t>(bytes[i + 2]) << 8 | bytes[i + 3];
        for (int digit = 4; digit >= 0; --digit) {
            out[digit] = kAlphabet[value % 85];
            value /= 85;
        }
        out += 5;
    }
    return text;
}

base::Result<std::vector<std::uint8_t>, std::string> z85_decode(std::string_view text) {
    if (text.size() % 5 != 0) {
        return base::err("Z85 text of " + std::to_string(text.size()) + " characters is not a multiple of 5");
    }
    std::vector<std::uint8_t> bytes(text.size() / 5 * 4);
    std::uint8_t* out = bytes.data();
    for (std::size_t i = 0; i < text.size(); i += 5) {
        std::uint64_t value = 0;
        for (std::size_t j = i; j < i + 5; ++j) {
            const std::uint8_t digit = kDigitOf[static_cast<unsigned char>(text[j])];
            if (digit == kNotADigit) {
                return base::err("invalid Z85 " + describe(text[j]) + " at position " + std::to_string(j));
            }
            value = value * 85 + digit;
        }
        if (value > 0xFFFFFFFFU) {
            return base::err("Z85 group at position " + std::to_string(i) + " exceeds 32 bits");
        }
        out[0] = static_cast<std::uint8_t>(value >> 24);
        out[1] = static_cast<std::uint8_t>(value >> 16);
        out[2] = static_cast<std::uint8_t>(value >> 8);
        out[3] = static_cast<std::uint8_t>(value);
        out += 4;
    }
    return bytes;
}

}  // namespace support::codec
