// RFC 3492 Punycode with the parameters that IDNA uses (§ 5).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace support::url::detail {

// § 6.2 Decoding procedure; nothing when the input is not valid Punycode (a non-basic code
// point, an invalid digit, an overflow, or a result beyond U+10FFFF).
std::optional<std::u32string> punycode_decode(std::string_view input);

// § 6.3 Encoding procedure; nothing on an overflow.
std::optional<std::string> punycode_encode(std::u32string_view input);

}  // namespace support::url::detail
