// UTF-8 validation (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF).
#pragma once

#include <cstdint>
#include <span>

namespace updater {

bool is_valid_utf8(std::span<const std::uint8_t> bytes);

}  // namespace updater
