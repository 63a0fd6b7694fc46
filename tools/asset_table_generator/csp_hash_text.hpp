// The content-security hash text of a script or style: a single quote, "sha256-", the
// standard base64 form of the SHA-256 digest of its bytes, and a closing single quote.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace asset_table_generator {

std::string sha256_csp_hash_text(std::span<const std::uint8_t> bytes);

}  // namespace asset_table_generator
