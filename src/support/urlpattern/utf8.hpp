// UTF-8 decoding and encoding for the pattern code, which reads its input by code point.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace support::urlpattern {

struct DecodedCodePoint {
    char32_t code_point;
    std::size_t length;  // bytes consumed, at least 1
};

// Decodes the code point that starts at byte `pos`; an ill-formed sequence decodes as
// U+FFFD covering one byte.
DecodedCodePoint decode_utf8(std::string_view text, std::size_t pos);

void append_utf8(std::string& out, char32_t code_point);

bool is_well_formed_utf8(std::string_view text);

// The text with every ill-formed sequence replaced by U+FFFD, or nothing when the text is
// already well formed (the common case, which then needs no copy).
std::optional<std::string> repair_utf8(std::string_view text);

}  // namespace support::urlpattern
