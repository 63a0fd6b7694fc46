// The package signature check: the package must verify against the release's minisign
// signature and the configured public key, both given as base64 of their file texts.
#pragma once

#include "updater/minisign_public_key.hpp"
#include "updater/minisign_signature.hpp"
#include "updater/minisign_verify.hpp"
#include "updater/update_error.hpp"
#include "base/result.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace updater {

// The decoded public key and signature of a package.
struct UpdateSignature {
    MinisignPublicKey key;
    MinisignSignature signature;
};

// The public key is decoded before the signature, so when both are broken the key's
// error is reported.
base::Result<UpdateSignature, UpdateError> decode_update_signature(std::string_view signature_b64,
                                                                      std::string_view pubkey_b64);

// Decodes, then verifies the whole package. Legacy and prehashed signatures are accepted.
base::Status<UpdateError> verify_update_signature(std::span<const std::uint8_t> data,
                                                     std::string_view signature_b64,
                                                     std::string_view pubkey_b64);

// Verifies the whole package with a decoded signature of either form.
base::Status<UpdateError> verify_decoded_signature(std::span<const std::uint8_t> data,
                                                      const UpdateSignature& decoded);

// Verifies a prehashed signature against the package's prehash.
base::Status<UpdateError> verify_decoded_prehashed(const MinisignPrehashDigest& digest,
                                                      const UpdateSignature& decoded);

}  // namespace updater
