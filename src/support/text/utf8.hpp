// UTF-8 as the WHATWG Encoding Standard defines it: the UTF-8 decoder (one U+FFFD for
// each error, that is for each maximal subpart of an ill-formed sequence), UTF-8 decode
// without BOM, its "or fail" variant as a validity check, and the UTF-8 encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace support::text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedCodePoint {
    char32_t code_point;  // U+FFFD on an error
    std::size_t length;   // bytes consumed, at least 1
    bool is_error;
};

// The UTF-8 decoder's handler run on the bytes from `position` (< bytes.size()) until it
// returns a code point or an error; a byte it restores to the queue is not consumed.
DecodedCodePoint decode_utf8(std::string_view bytes, std::size_t position);

bool is_ascii(std::string_view bytes);

// True when "UTF-8 decode without BOM or fail" does not fail: the bytes are UTF-8.
bool is_valid_utf8(std::string_view bytes);
bool is_valid_utf8(std::span<const std::uint8_t> bytes);

// "UTF-8 decode without BOM" (errors become U+FFFD), UTF-8 encoded again.
std::string utf8_decode_without_bom(std::string_view bytes);

// The same as a view: `bytes` itself when they are UTF-8, else the decoded copy held in
// `storage`.
std::string_view as_scalar_values(std::string_view bytes, std::string& storage);

// The UTF-8 encoder's output for one scalar value.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace support::text
