// UTF-8 checks and repair: the parser works on scalar value strings, so ill-formed input
// is read the way a UTF-8 decoder reads it, each maximal ill-formed subpart becoming U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace support::url::detail {

bool is_valid_utf8(std::string_view input);
bool is_ascii(std::string_view input);

// Appends `input` with every ill-formed subsequence replaced by U+FFFD.
void append_repaired_utf8(std::string& out, std::string_view input);

// `input` as a scalar value string: the input itself when it is well-formed, otherwise
// its repaired copy kept in `storage`.
std::string_view as_scalar_values(std::string_view input, std::string& storage);

}  // namespace support::url::detail
