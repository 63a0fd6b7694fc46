// A minisign public key, decoded from the text of a public-key file:
//   untrusted comment: <text>
//   base64("Ed" || key id (8 bytes) || Ed25519 public key (32 bytes))
#pragma once

#include "updater/minisign_error.hpp"
#include "base/result.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace updater {

using MinisignKeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
    MinisignKeyId key_id{};
    std::array<std::uint8_t, 32> key{};
};

base::Result<MinisignPublicKey, MinisignError> decode_public_key(std::string_view text);

// The key id as minisign shows it: the 8 bytes as a little-endian number in upper-case hex.
std::string format_key_id(const MinisignKeyId& id);

}  // namespace updater
