// Verification of data against a minisign signature and public key: the key ids must
// match, the signature must cover the data (or its BLAKE2b-512 hash when prehashed) and
// the global signature must cover the signature and the trusted comment.
#pragma once

#include "updater/minisign_error.hpp"
#include "updater/minisign_public_key.hpp"
#include "updater/minisign_signature.hpp"
#include "base/result.hpp"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <span>

namespace updater {

// What a prehashed signature signs: the BLAKE2b-512 hash of the data.
using MinisignPrehashDigest = std::array<std::uint8_t, crypto_generichash_BYTES_MAX>;

// The prehash, fed the data piece by piece in order.
class MinisignPrehash {
public:
    MinisignPrehash();
    void update(std::span<const std::uint8_t> piece);
    MinisignPrehashDigest finish();  // once, after the last piece

private:
    crypto_generichash_state state_;
};

// Either signature form, over the whole data.
base::Status<MinisignError> verify_minisign(std::span<const std::uint8_t> data, const MinisignPublicKey& key,
                                               const MinisignSignature& signature);

// A prehashed signature, over the prehash of the data.
base::Status<MinisignError> verify_minisign_prehashed(const MinisignPrehashDigest& digest,
                                                         const MinisignPublicKey& key,
                                                         const MinisignSignature& signature);

}  // namespace updater
