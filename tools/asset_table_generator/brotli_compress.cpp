/*
 * Compresses a whole buffer in a single encoder call, at the highest quality with a 2^22-byte
 * window. The output buffer is sized from the encoder's worst-case bound and then shrunk to the
 * bytes written.
 */
#include "asset_table_generator/brotli_compress.hpp"

#include <brotli/encode.h>

namespace asset_table_generator {

base::Result<std::vector<std::uint8_t>, std::string> brotli_compress(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> stream(BrotliEncoderMaxCompressedSize(bytes.size()) + 16);
    // size passes the buffer's capacity in and receives the number of bytes written.
    std::size_t size = stream.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, kBrotliWindowBits, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(),
                               &size, stream.data())) {
        return base::err(std::string("the brotli encoder failed"));
    }
    stream.resize(size);
    return stream;
}

}  // namespace asset_table_generator
