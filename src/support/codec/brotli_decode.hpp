// Decoding one brotli stream (RFC 7932) held in memory whose decoded size is known.
#pragma once

#include "base/result.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace support::codec {

enum class BrotliDecodeError {
    Corrupt,       // the decoder rejected the stream
    Truncated,     // the input ended before the stream did
    SizeMismatch,  // the stream decodes to more or fewer bytes than stated
};

// The `decoded_size` bytes that the stream at the start of `stream` decodes to, written in
// one pass into a buffer of that size; bytes after the stream's end are not read.
base::Result<std::vector<std::uint8_t>, BrotliDecodeError> brotli_decode(std::span<const std::uint8_t> stream,
                                                                         std::size_t decoded_size);

}  // namespace support::codec
