// Z85 (ZeroMQ RFC 32): 4-byte groups read as big-endian numbers, each written as five
// base-85 digits, most significant first, in the standard 85-character alphabet.
#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace support::codec {

// `bytes.size()` must be a multiple of 4; any other length is a fatal error.
std::string z85_encode(std::span<const std::uint8_t> bytes);

// Fails on a length that is not a multiple of 5, a character outside the alphabet or a
// group whose value exceeds 32 bits.
base::Result<std::vector<std::uint8_t>, std::string> z85_decode(std::string_view text);

}  // namespace support::codec
