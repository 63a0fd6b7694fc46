// Compressing one file into one brotli stream (RFC 7932).
#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace asset_table_generator {

// The window the streams are made with: 2^22 bytes.
inline constexpr int kBrotliWindowBits = 22;

// At the encoder's highest quality; how the stream is split into meta-blocks is the
// encoder's choice.
base::Result<std::vector<std::uint8_t>, std::string> brotli_compress(std::span<const std::uint8_t> bytes);

}  // namespace asset_table_generator
