#include "support/url/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace support::url::detail {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `input[start]`, or 0 with `end` set past the
// maximal ill-formed subpart.
std::size_t sequence_length(std::string_view input, std::size_t start, std::size_t& end) {
    const auto lead = static_cast<unsigned char>(input[start]);
    if (lead < 0x80) {
        end = start + 1;
        return 1;
    }
    int needed = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        if (lead == 0xE0) lower = 0xA0;
        if (lead == 0xED) upper = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        if (lead == 0xF0) lower = 0x90;
        if (lead == 0xF4) upper = 0x8F;
    } else {
        end = start + 1;
        return 0;
    }
    std::size_t next = start + 1;
    for (int seen = 0; seen < needed; ++seen, ++next) {
        if (next >= input.size()) {
            end = next;
            return 0;
        }
        const auto byte = static_cast<unsigned char>(input[next]);
        if (byte < lower || byte > upper) {
            end = next;
            return 0;
        }
        lower = 0x80;
        upper = 0xBF;
    }
    end = next;
    return next - start;
}

// Index of the first non-ASCII byte at or after `start`, or the size; eight bytes at a time.
std::size_t skip_ascii(std::string_view input, std::size_t start) {
    std::size_t i = start;
    for (; i + 8 <= input.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, input.data() + i, 8);
        if ((word & 0x8080808080808080u) != 0) break;
    }
    while (i < input.size() && static_cast<unsigned char>(input[i]) < 0x80) ++i;
    return i;
}

}  // namespace

bool is_ascii(std::string_view input) { return skip_ascii(input, 0) == input.size(); }

bool is_valid_utf8(std::string_view input) {
    std::size_t i = 0;
    while (i < input.size()) {
        if (static_cast<unsigned char>(input[i]) < 0x80) {
            i = skip_ascii(input, i);
            continue;
        }
        std::size_t end = 0;
        if (sequence_length(input, i, end) == 0) return false;
        i = end;
    }
    return true;
}

void append_repaired_utf8(std::string& out, std::string_view input) {
    std::size_t i = 0;
    while (i < input.size()) {
        std::size_t end = 0;
        if (sequence_length(input, i, end) == 0) {
            out += kReplacementCharacter;
        } else {
            out.append(input, i, end - i);
        }
        i = end;
    }
}

std::string_view as_scalar_values(std::string_view input, std::string& storage) {
    if (is_valid_utf8(input)) return input;
    storage.clear();
    storage.reserve(input.size() + 8);
    append_repaired_utf8(storage, input);
    return storage;
}

}  // namespace support::url::detail
