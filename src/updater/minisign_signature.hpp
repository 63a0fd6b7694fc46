// A minisign signature, decoded from the text of a signature file:
//   untrusted comment: <text>
//   base64(algorithm ("Ed" legacy, "ED" prehashed) || key id (8) || signature (64))
//   trusted comment: <text>
//   base64(global signature (64) over signature || trusted comment text)
#pragma once

#include "updater/minisign_error.hpp"
#include "updater/minisign_public_key.hpp"
#include "base/result.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace updater {

using Ed25519Signature = std::array<std::uint8_t, 64>;

struct MinisignSignature {
    bool prehashed = false;  // signs BLAKE2b-512 of the data rather than the data
    MinisignKeyId key_id{};
    Ed25519Signature signature{};
    std::string trusted_comment;
    Ed25519Signature global_signature{};
};

base::Result<MinisignSignature, MinisignError> decode_signature(std::string_view text);

}  // namespace updater
