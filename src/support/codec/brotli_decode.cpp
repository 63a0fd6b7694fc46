#include "support/codec/brotli_decode.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include <brotli/decode.h>

namespace support::codec {

namespace {

struct DecoderRelease {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

base::Result<std::vector<std::uint8_t>, BrotliDecodeError> brotli_decode(std::span<const std::uint8_t> stream) {
    std::unique_ptr<BrotliDecoderState, DecoderRelease> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return base::err(BrotliDecodeError::Corrupt);

    std::vector<std::uint8_t> decoded;
    decoded.reserve(stream.size());
    std::array<std::uint8_t, kBrotliBufferSize> output;
    std::size_t consumed = 0;

    while (true) {
        // Hand the decoder the next input slice.
        const std::size_t slice = std::min(kBrotliBufferSize, stream.size() - consumed);
        std::size_t available_in = slice;
        const std::uint8_t* next_in = stream.data() + consumed;
        BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
        while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
            std::size_t available_out = output.size();
            std::uint8_t* next_out = output.data();
            result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out,
                                                   nullptr);
            decoded.insert(decoded.end(), output.data(), next_out);
        }
        consumed += slice - available_in;
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                return decoded;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
                if (consumed == stream.size()) return base::err(BrotliDecodeError::Truncated);
                break;
            default:
                return base::err(BrotliDecodeError::Corrupt);
        }
    }
}

}  // namespace support::codec
