// UTF-8 checks and repair (RFC 3629: no overlong forms, no surrogates, nothing above
// U+10FFFF).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace updater {

bool is_valid_utf8(std::span<const std::uint8_t> bytes);

// `text` with each maximal ill-formed subsequence replaced by U+FFFD.
std::string repair_utf8(std::string_view text);

}  // namespace updater
