// The package signature check: the package must verify against the release's minisign
// signature and the configured public key, both given as base64 of their file texts.
#pragma once

#include "updater/update_error.hpp"
#include "base/result.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace updater {

// The public key is decoded before the signature, so when both are broken the key's
// error is reported. Legacy and prehashed signatures are accepted.
base::Status<UpdateError> verify_update_signature(std::span<const std::uint8_t> data,
                                                     std::string_view signature_b64,
                                                     std::string_view pubkey_b64);

}  // namespace updater
