#include "support/text/utf8.hpp"

#include <cstring>

namespace support::text {
namespace {

// Index of the first non-ASCII byte at or after `start`, or the size; eight bytes at a time.
std::size_t skip_ascii(std::string_view bytes, std::size_t start) {
    std::size_t i = start;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        if ((word & 0x8080808080808080u) != 0) break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    return i;
}

// Index just past the longest UTF-8 prefix of `bytes` starting at `start`.
std::size_t valid_prefix_end(std::string_view bytes, std::size_t start) {
    std::size_t i = start;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            i = skip_ascii(bytes, i);
            continue;
        }
        const DecodedCodePoint decoded = decode_utf8(bytes, i);
        if (decoded.is_error) break;
        i += decoded.length;
    }
    return i;
}

void append_decoded(std::string& out, std::string_view bytes, std::size_t start) {
    for (std::size_t i = start; i < bytes.size();) {
        const DecodedCodePoint decoded = decode_utf8(bytes, i);
        if (decoded.is_error) {
            append_utf8(out, kReplacementCharacter);
        } else {
            out.append(bytes, i, decoded.length);
        }
        i += decoded.length;
    }
}

}  // namespace

// Encoding Standard, 8.1.1 UTF-8 decoder. The handler's state (UTF-8 code point, bytes
// seen, bytes needed, lower and upper boundary) lives for one code point.
DecodedCodePoint decode_utf8(std::string_view bytes, std::size_t position) {
    char32_t code_point = 0;
    int bytes_seen = 0;
    int bytes_needed = 0;
    unsigned char lower_boundary = 0x80;
    unsigned char upper_boundary = 0xBF;
    std::size_t index = position;

    // 3. If UTF-8 bytes needed is 0, based on byte:
    const auto lead = static_cast<unsigned char>(bytes[index++]);
    if (lead <= 0x7F) return {lead, 1, false};
    if (lead >= 0xC2 && lead <= 0xDF) {
        bytes_needed = 1;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0) lower_boundary = 0xA0;
        if (lead == 0xED) upper_boundary = 0x9F;
        bytes_needed = 2;
        code_point = lead & 0xF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0) lower_boundary = 0x90;
        if (lead == 0xF4) upper_boundary = 0x8F;
        bytes_needed = 3;
        code_point = lead & 0x7;
    } else {
        return {kReplacementCharacter, 1, true};
    }
    for (;;) {
        // 1. If byte is end-of-queue and UTF-8 bytes needed is not 0, return error.
        if (index == bytes.size()) return {kReplacementCharacter, index - position, true};
        const auto byte = static_cast<unsigned char>(bytes[index]);
        // 4. A byte outside the boundaries is restored to the queue: an error before it.
        if (byte < lower_boundary || byte > upper_boundary) return {kReplacementCharacter, index - position, true};
        // 5.-7.
        lower_boundary = 0x80;
        upper_boundary = 0xBF;
        code_point = (code_point << 6) | (byte & 0x3F);
        ++bytes_seen;
        ++index;
        // 8.-11.
        if (bytes_seen == bytes_needed) return {code_point, index - position, false};
    }
}

bool is_ascii(std::string_view bytes) { return skip_ascii(bytes, 0) == bytes.size(); }

bool is_valid_utf8(std::string_view bytes) { return valid_prefix_end(bytes, 0) == bytes.size(); }

bool is_valid_utf8(std::span<const std::uint8_t> bytes) {
    return is_valid_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string utf8_decode_without_bom(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    append_decoded(out, bytes, 0);
    return out;
}

std::string_view as_scalar_values(std::string_view bytes, std::string& storage) {
    const std::size_t valid_end = valid_prefix_end(bytes, 0);
    if (valid_end == bytes.size()) return bytes;
    storage.assign(bytes.substr(0, valid_end));
    storage.reserve(bytes.size() + 8);
    append_decoded(storage, bytes, valid_end);
    return storage;
}

// Encoding Standard, 8.1.2 UTF-8 encoder.
void append_utf8(std::string& out, char32_t code_point) {
    if (code_point <= 0x7F) {
        out += static_cast<char>(code_point);
        return;
    }
    int count = 0;
    unsigned offset = 0;
    if (code_point <= 0x7FF) {
        count = 1;
        offset = 0xC0;
    } else if (code_point <= 0xFFFF) {
        count = 2;
        offset = 0xE0;
    } else {
        count = 3;
        offset = 0xF0;
    }
    out += static_cast<char>((code_point >> (6 * count)) + offset);
    while (count > 0) {
        const char32_t temp = code_point >> (6 * (count - 1));
        out += static_cast<char>(0x80 | (temp & 0x3F));
        --count;
    }
}

}  // namespace support::text
