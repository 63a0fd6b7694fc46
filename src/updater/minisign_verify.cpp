#include "updater/minisign_verify.hpp"

#include <sodium.h>

#include <array>
#include <vector>

namespace updater {

namespace {

bool ed25519_verifies(const Ed25519Signature& signature, std::span<const std::uint8_t> message,
                      const MinisignPublicKey& key) {
    return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), key.key.data()) == 0;
}

}  // namespace

base::Status<MinisignError> verify_minisign(std::span<const std::uint8_t> data, const MinisignPublicKey& key,
                                               const MinisignSignature& signature) {
    if (sodium_init() < 0) return base::err(MinisignError{"CryptoUnavailable", "libsodium failed to initialise"});
    if (signature.key_id != key.key_id) {
        return base::err(MinisignError{"KeyIdMismatch", "the signature was made with key " +
                                                               format_key_id(signature.key_id) +
                                                               ", not with key " + format_key_id(key.key_id)});
    }

    bool verified = false;
    if (signature.prehashed) {
        std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
        crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
        verified = ed25519_verifies(signature.signature, digest, key);
    } else {
        verified = ed25519_verifies(signature.signature, data, key);
    }
    if (!verified) return base::err(MinisignError{"InvalidSignature", "the signature does not match the data"});

    std::vector<std::uint8_t> global_message(signature.signature.begin(), signature.signature.end());
    global_message.insert(global_message.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
    if (!ed25519_verifies(signature.global_signature, global_message, key)) {
        return base::err(
            MinisignError{"InvalidGlobalSignature", "the trusted comment does not match its signature"});
    }
    return base::ok();
}

}  // namespace updater
