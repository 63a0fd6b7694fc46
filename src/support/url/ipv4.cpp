// URL Standard § 3.5 Host parsing (ends in a number checker, IPv4 parser, IPv4 number
// parser) and § 3.6 Host serializing (IPv4 serializer).
#include "support/url/code_points.hpp"
#include "support/url/ip_address.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

namespace support::url::detail {
namespace {

// Numbers this large already fail every range check, so parsing saturates here.
constexpr std::uint64_t kSaturation = std::uint64_t{1} << 40;

// The IPv4 number parser; the non-decimal flag it also returns only serves the
// IPv4-non-decimal-part validation error, which is not recorded.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
    // 1. If input is the empty string, then return failure.
    if (input.empty()) return std::nullopt;
    // 3. Let R be 10.
    int radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        // 4. ... "0X" or "0x": remove them and set R to 16.
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        // 5. ... a leading U+0030 (0): remove it and set R to 8.
        input.remove_prefix(1);
        radix = 8;
    }
    // 6. If input is the empty string, then return (0, true): the loop below adds nothing.
    // 7. If input contains a code point that is not a radix-R digit, then return failure.
    // 8. Let output be the value represented by input in radix-R notation.
    std::uint64_t value = 0;
    for (const char c : input) {
        int digit = 0;
        if (radix == 16 && is_ascii_hex_digit(c)) {
            digit = hex_digit_value(c);
        } else if (radix == 10 && is_ascii_digit(c)) {
            digit = c - '0';
        } else if (radix == 8 && c >= '0' && c <= '7') {
            digit = c - '0';
        } else {
            return std::nullopt;
        }
        value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
        if (value > kSaturation) value = kSaturation;
    }
    return value;
}

}  // namespace

// The ends in a number checker.
bool ends_in_a_number(std::string_view ascii_domain) {
    // 1.-2. Strictly split on U+002E (.), dropping a last empty part unless it is the only one.
    std::string_view labels = ascii_domain;
    if (!labels.empty() && labels.back() == '.') labels.remove_suffix(1);
    // 3. Let last be the last item in parts.
    const std::string_view last = labels.substr(labels.rfind('.') + 1);
    // 4. If last is non-empty and contains only ASCII digits, then return true.
    bool all_digits = !last.empty();
    for (const char c : last) all_digits = all_digits && is_ascii_digit(c);
    // 5. If parsing last as an IPv4 number does not return failure, then return true.
    return all_digits || parse_ipv4_number(last).has_value();
}

// The IPv4 parser.
base::Result<Ipv4, UrlError> parse_ipv4(std::string_view input) {
    // 1. Let parts be the result of strictly splitting input on U+002E (.); one part more
    //    than an address may have is kept for a trailing empty part.
    std::array<std::string_view, 5> parts{};
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = input.find('.', start);
        if (count == parts.size()) return base::err(url_error(ValidationError::Ipv4TooManyParts));
        parts[count++] = input.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // 2. If the last item in parts is the empty string (IPv4-empty-part, not recorded) and
    //    parts's size is greater than 1, then remove the last item from parts.
    if (parts[count - 1].empty() && count > 1) --count;
    // 3. If parts's size is greater than 4, IPv4-too-many-parts validation error, return failure.
    if (count > 4) return base::err(url_error(ValidationError::Ipv4TooManyParts));

    // 4.-5. Parse each part; a failure is an IPv4-non-numeric-part validation error.
    std::array<std::uint64_t, 4> numbers{};
    for (std::size_t i = 0; i < count; ++i) {
        const auto number = parse_ipv4_number(parts[i]);
        if (!number) return base::err(url_error(ValidationError::Ipv4NonNumericPart));
        numbers[i] = *number;
    }
    // 6.-7. If any but the last item in numbers is greater than 255, IPv4-out-of-range-part
    //       validation error, return failure.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (numbers[i] > 255) return base::err(url_error(ValidationError::Ipv4OutOfRangePart));
    }
    // 8. If the last item in numbers is greater than or equal to 256^(5 - numbers's size),
    //    then return failure.
    const std::uint64_t last = numbers[count - 1];
    if (last >= (std::uint64_t{1} << (8 * (5 - count)))) return base::err(url_error(ValidationError::Ipv4OutOfRangePart));

    // 9.-13. ipv4 is the last item plus each other item n times 256^(3 - counter).
    std::uint64_t address = last;
    for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
    return Ipv4{static_cast<std::uint32_t>(address)};
}

// The IPv4 serializer: the four bytes of the address in decimal, most significant first,
// joined with U+002E (.).
void append_ipv4(std::string& out, const Ipv4& address) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        char digits[3];
        const auto octet = (address.address >> shift) & 0xFFu;
        const auto end = std::to_chars(digits, digits + sizeof digits, octet).ptr;
        out.append(digits, end);
        if (shift != 0) out += '.';
    }
}

}  // namespace support::url::detail
