// URL Standard § 1.3 Percent-encoded bytes: the percent-encode sets, UTF-8 percent-encode
// and percent-decode.
#include "support/url/code_points.hpp"
#include "support/url/url.hpp"

#include <array>
#include <cstddef>

namespace support::url {
namespace {

constexpr std::size_t kSetCount = static_cast<std::size_t>(EncodeSet::FormUrlencoded) + 1;

// ASCII membership of each percent-encode set; every non-ASCII byte is in every set.
using AsciiSet = std::array<bool, 128>;

constexpr AsciiSet with(AsciiSet set, std::string_view extra) {
    for (const char c : extra) set[static_cast<unsigned char>(c)] = true;
    return set;
}

constexpr AsciiSet c0_control_set() {
    AsciiSet set{};
    for (int c = 0; c <= 0x1F; ++c) set[c] = true;
    set[0x7F] = true;
    return set;
}

constexpr std::array<AsciiSet, kSetCount> build_sets() {
    std::array<AsciiSet, kSetCount> sets{};
    const AsciiSet c0 = c0_control_set();
    const AsciiSet fragment = with(c0, " \"<>`");
    const AsciiSet query = with(c0, " \"#<>");
    const AsciiSet special_query = with(query, "'");
    const AsciiSet path = with(query, "?^`{}");
    const AsciiSet userinfo = with(path, "/:;=@[\\]|");
    const AsciiSet component = with(userinfo, "$%&+,");
    const AsciiSet form = with(component, "!'()~");
    sets[static_cast<std::size_t>(EncodeSet::C0Control)] = c0;
    sets[static_cast<std::size_t>(EncodeSet::Fragment)] = fragment;
    sets[static_cast<std::size_t>(EncodeSet::Query)] = query;
    sets[static_cast<std::size_t>(EncodeSet::SpecialQuery)] = special_query;
    sets[static_cast<std::size_t>(EncodeSet::Path)] = path;
    sets[static_cast<std::size_t>(EncodeSet::Userinfo)] = userinfo;
    sets[static_cast<std::size_t>(EncodeSet::Component)] = component;
    sets[static_cast<std::size_t>(EncodeSet::FormUrlencoded)] = form;
    return sets;
}

constexpr std::array<AsciiSet, kSetCount> kSets = build_sets();

constexpr char kUpperHex[] = "0123456789ABCDEF";

}  // namespace

// UTF-8 percent-encode: the input is UTF-8 already, so each byte of a code point in the set
// is percent-encoded (as "%" and two upper-case hex digits); with spaceAsPlus (the
// application/x-www-form-urlencoded set) a U+0020 SPACE becomes "+".
void percent_encode_append(std::string& out, std::string_view input, EncodeSet set) {
    const AsciiSet& members = kSets[static_cast<std::size_t>(set)];
    const bool space_as_plus = set == EncodeSet::FormUrlencoded;
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const auto byte = static_cast<unsigned char>(input[i]);
        if (byte < 0x80 && !members[byte]) continue;
        out.append(input, run_start, i - run_start);
        run_start = i + 1;
        if (space_as_plus && byte == ' ') {
            out += '+';
            continue;
        }
        const char encoded[3] = {'%', kUpperHex[byte >> 4], kUpperHex[byte & 0xF]};
        out.append(encoded, 3);
    }
    out.append(input, run_start, input.size() - run_start);
}

// Percent-decode a byte sequence.
std::string percent_decode(std::string_view input) {
    // 1. Let output be an empty byte sequence.
    std::string output;
    output.reserve(input.size());
    // 2. For each byte in input: a "%" followed by two ASCII hex digits is replaced by the
    //    byte they give (3.1-3.3), any other byte is appended as it is (2.1-2.2).
    for (std::size_t i = 0; i < input.size(); ++i) {
        const char c = input[i];
        if (c == '%' && i + 2 < input.size() && detail::is_ascii_hex_digit(input[i + 1]) &&
            detail::is_ascii_hex_digit(input[i + 2])) {
            output += static_cast<char>(detail::hex_digit_value(input[i + 1]) * 16 +
                                        detail::hex_digit_value(input[i + 2]));
            i += 2;
        } else {
            output += c;
        }
    }
    return output;
}

}  // namespace support::url
