#include "updater/minisign_verify.hpp"

#include <cassert>
#include <vector>

namespace updater {

namespace {

bool ed25519_verifies(const Ed25519Signature& signature, std::span<const std::uint8_t> message,
                      const MinisignPublicKey& key) {
    return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), key.key.data()) == 0;
}

// `signed_message` is what the signature signs: the data, or its prehash.
base::Status<MinisignError> verify_signed_message(std::span<const std::uint8_t> signed_message,
                                                  const MinisignPublicKey& key, const MinisignSignature& signature) {
    if (sodium_init() < 0) return base::err(MinisignError{"CryptoUnavailable", "libsodium failed to initialise"});
    if (signature.key_id != key.key_id) {
        return base::err(MinisignError{"KeyIdMismatch", "the signature was made with key " +
                                                               format_key_id(signature.key_id) +
                                                               ", not with key " + format_key_id(key.key_id)});
    }
    if (!ed25519_verifies(signature.signature, signed_message, key)) {
        return base::err(MinisignError{"InvalidSignature", "the signature does not match the data"});
    }

    std::vector<std::uint8_t> global_message(signature.signature.begin(), signature.signature.end());
    global_message.insert(global_message.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
    if (!ed25519_verifies(signature.global_signature, global_message, key)) {
        return base::err(
            MinisignError{"InvalidGlobalSignature", "the trusted comment does not match its signature"});
    }
    return base::ok();
}

}  // namespace

MinisignPrehash::MinisignPrehash() {
    // Picks the fastest implementation; a failure is reported by the verification.
    [[maybe_unused]] const int initialised = sodium_init();
    crypto_generichash_init(&state_, nullptr, 0, crypto_generichash_BYTES_MAX);
}

void MinisignPrehash::update(std::span<const std::uint8_t> piece) {
    crypto_generichash_update(&state_, piece.data(), piece.size());
}

MinisignPrehashDigest MinisignPrehash::finish() {
    MinisignPrehashDigest digest{};
    crypto_generichash_final(&state_, digest.data(), digest.size());
    return digest;
}

base::Status<MinisignError> verify_minisign(std::span<const std::uint8_t> data, const MinisignPublicKey& key,
                                               const MinisignSignature& signature) {
    if (!signature.prehashed) return verify_signed_message(data, key, signature);
    MinisignPrehash prehash;
    prehash.update(data);
    return verify_minisign_prehashed(prehash.finish(), key, signature);
}

base::Status<MinisignError> verify_minisign_prehashed(const MinisignPrehashDigest& digest,
                                                         const MinisignPublicKey& key,
                                                         const MinisignSignature& signature) {
    assert(signature.prehashed);
    return verify_signed_message(digest, key, signature);
}

}  // namespace updater
