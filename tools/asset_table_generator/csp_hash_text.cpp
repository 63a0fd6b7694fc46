#include "asset_table_generator/csp_hash_text.hpp"

#include <sodium.h>

namespace asset_table_generator {

std::string sha256_csp_hash_text(std::span<const std::uint8_t> bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, bytes.data(), bytes.size());
    constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
    char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, kVariant)];
    sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, kVariant);
    return "'sha256-" + std::string(base64) + "'";
}

}  // namespace asset_table_generator
