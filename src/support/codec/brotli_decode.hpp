// Decoding one brotli stream (RFC 7932) held in memory, through fixed-size buffers.
#pragma once

#include "base/result.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace support::codec {

enum class BrotliDecodeError {
    Corrupt,    // the decoder rejected the stream
    Truncated,  // the input ended before the stream did
};

// Size of the input slices and of the output buffer the decoder works through.
inline constexpr std::size_t kBrotliBufferSize = 4096;

// The decoded bytes of the stream at the start of `stream`; bytes after its end are not
// read. The output first reserves as many bytes as the stream has.
base::Result<std::vector<std::uint8_t>, BrotliDecodeError> brotli_decode(std::span<const std::uint8_t> stream);

}  // namespace support::codec
