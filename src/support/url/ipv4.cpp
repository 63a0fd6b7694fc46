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

std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
    if (input.empty()) return std::nullopt;
    int radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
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

UrlError invalid_ipv4() { return UrlError{"invalid IPv4 address"}; }

}  // namespace

bool ends_in_a_number(std::string_view ascii_domain) {
    std::string_view labels = ascii_domain;
    if (!labels.empty() && labels.back() == '.') labels.remove_suffix(1);
    const std::string_view last = labels.substr(labels.rfind('.') + 1);
    bool all_digits = !last.empty();
    for (const char c : last) all_digits = all_digits && is_ascii_digit(c);
    return all_digits || parse_ipv4_number(last).has_value();
}

base::Result<Ipv4, UrlError> parse_ipv4(std::string_view input) {
    // One part more than an address may have, for a trailing empty part.
    std::array<std::string_view, 5> parts{};
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = input.find('.', start);
        if (count == parts.size()) return base::err(invalid_ipv4());
        parts[count++] = input.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts[count - 1].empty() && count > 1) --count;
    if (count > 4) return base::err(invalid_ipv4());

    std::array<std::uint64_t, 4> numbers{};
    for (std::size_t i = 0; i < count; ++i) {
        const auto number = parse_ipv4_number(parts[i]);
        if (!number) return base::err(invalid_ipv4());
        numbers[i] = *number;
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (numbers[i] > 255) return base::err(invalid_ipv4());
    }
    const std::uint64_t last = numbers[count - 1];
    if (last >= (std::uint64_t{1} << (8 * (5 - count)))) return base::err(invalid_ipv4());

    std::uint64_t address = last;
    for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
    return Ipv4{static_cast<std::uint32_t>(address)};
}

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
