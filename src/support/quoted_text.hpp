// Diagnostic form of a text: between double quotes, with backslash escapes for quotes,
// backslashes and control characters.
#pragma once

#include <string>
#include <string_view>

namespace support {

std::string quoted_text(std::string_view text);

}  // namespace support
