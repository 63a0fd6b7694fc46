// The name by which the grant table's origin-pattern reader reaches the shared UTF-8
// decoder (support/text/utf8.hpp); the pattern code itself includes that header.
#pragma once

#include "support/text/utf8.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace support::urlpattern {

// "UTF-8 decode without BOM" of `bytes`, or nothing when they are UTF-8 already.
inline std::optional<std::string> repair_utf8(std::string_view bytes) {
    if (support::text::is_valid_utf8(bytes)) return std::nullopt;
    return support::text::utf8_decode_without_bom(bytes);
}

}  // namespace support::urlpattern
