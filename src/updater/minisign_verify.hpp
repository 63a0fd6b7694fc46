// Verification of data against a minisign signature and public key: the key ids must
// match, the signature must cover the data (or its BLAKE2b-512 hash when prehashed) and
// the global signature must cover the signature and the trusted comment.
#pragma once

#include "updater/minisign_error.hpp"
#include "updater/minisign_public_key.hpp"
#include "updater/minisign_signature.hpp"
#include "base/result.hpp"

#include <cstdint>
#include <span>

namespace updater {

base::Status<MinisignError> verify_minisign(std::span<const std::uint8_t> data, const MinisignPublicKey& key,
                                               const MinisignSignature& signature);

}  // namespace updater
