#include "support/codec/brotli_decode.hpp"

#include <memory>

#include <brotli/decode.h>

namespace support::codec {

namespace {

struct DecoderRelease {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

base::Result<std::vector<std::uint8_t>, BrotliDecodeError> brotli_decode(std::span<const std::uint8_t> stream,
                                                                         std::size_t decoded_size) {
    std::unique_ptr<BrotliDecoderState, DecoderRelease> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return base::err(BrotliDecodeError::Corrupt);

    std::vector<std::uint8_t> decoded(decoded_size);
    std::size_t available_in = stream.size();
    const std::uint8_t* next_in = stream.data();
    std::size_t available_out = decoded.size();
    std::uint8_t* next_out = decoded.data();
    switch (BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr)) {
        case BROTLI_DECODER_RESULT_SUCCESS:
            if (available_out != 0) return base::err(BrotliDecodeError::SizeMismatch);
            return decoded;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
            return base::err(BrotliDecodeError::Truncated);
        case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
            return base::err(BrotliDecodeError::SizeMismatch);
        default:
            return base::err(BrotliDecodeError::Corrupt);
    }
}

}  // namespace support::codec
