#include "support/url/code_points.hpp"
#include "support/url/ip_address.hpp"

#include <charconv>
#include <cstddef>
#include <utility>

namespace support::url::detail {
namespace {

constexpr int kEof = -1;

UrlError invalid_ipv6() { return UrlError{"invalid IPv6 address"}; }

// Index of the first longest run of two or more zero pieces, or -1.
int compressed_piece_index(const Ipv6& address) {
    int longest_index = -1;
    int longest_size = 1;
    int found_index = -1;
    int found_size = 0;
    for (int i = 0; i < 8; ++i) {
        if (address.pieces[i] != 0) {
            if (found_size > longest_size) {
                longest_index = found_index;
                longest_size = found_size;
            }
            found_index = -1;
            found_size = 0;
        } else {
            if (found_index == -1) found_index = i;
            ++found_size;
        }
    }
    return found_size > longest_size ? found_index : longest_index;
}

}  // namespace

base::Result<Ipv6, UrlError> parse_ipv6(std::string_view input) {
    Ipv6 address{};
    auto& pieces = address.pieces;
    int piece_index = 0;
    int compress = -1;
    std::size_t pointer = 0;
    const auto c = [&]() -> int {
        return pointer < input.size() ? static_cast<unsigned char>(input[pointer]) : kEof;
    };

    if (c() == ':') {
        if (pointer + 1 >= input.size() || input[pointer + 1] != ':') return base::err(invalid_ipv6());
        pointer += 2;
        compress = ++piece_index;
    }
    while (c() != kEof) {
        if (piece_index == 8) return base::err(invalid_ipv6());
        if (c() == ':') {
            if (compress != -1) return base::err(invalid_ipv6());
            ++pointer;
            compress = ++piece_index;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && is_ascii_hex_digit(c())) {
            value = value * 0x10 + static_cast<unsigned>(hex_digit_value(c()));
            ++pointer;
            ++length;
        }
        if (c() == '.') {
            if (length == 0) return base::err(invalid_ipv6());
            pointer -= length;
            if (piece_index > 6) return base::err(invalid_ipv6());
            int numbers_seen = 0;
            while (c() != kEof) {
                int ipv4_piece = -1;
                if (numbers_seen > 0) {
                    if (c() == '.' && numbers_seen < 4) {
                        ++pointer;
                    } else {
                        return base::err(invalid_ipv6());
                    }
                }
                if (!is_ascii_digit(c())) return base::err(invalid_ipv6());
                while (is_ascii_digit(c())) {
                    const int number = c() - '0';
                    if (ipv4_piece == -1) {
                        ipv4_piece = number;
                    } else if (ipv4_piece == 0) {
                        return base::err(invalid_ipv6());
                    } else {
                        ipv4_piece = ipv4_piece * 10 + number;
                    }
                    if (ipv4_piece > 255) return base::err(invalid_ipv6());
                    ++pointer;
                }
                pieces[piece_index] = static_cast<std::uint16_t>(pieces[piece_index] * 0x100 + ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
            }
            if (numbers_seen != 4) return base::err(invalid_ipv6());
            break;
        }
        if (c() == ':') {
            ++pointer;
            if (c() == kEof) return base::err(invalid_ipv6());
        } else if (c() != kEof) {
            return base::err(invalid_ipv6());
        }
        pieces[piece_index] = static_cast<std::uint16_t>(value);
        ++piece_index;
    }
    if (compress != -1) {
        int swaps = piece_index - compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(pieces[piece_index], pieces[compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        return base::err(invalid_ipv6());
    }
    return address;
}

void append_ipv6(std::string& out, const Ipv6& address) {
    const int compress = compressed_piece_index(address);
    bool ignore_zero = false;
    for (int i = 0; i < 8; ++i) {
        if (ignore_zero && address.pieces[i] == 0) continue;
        ignore_zero = false;
        if (compress == i) {
            out += i == 0 ? "::" : ":";
            ignore_zero = true;
            continue;
        }
        char digits[4];
        const auto end = std::to_chars(digits, digits + sizeof digits, address.pieces[i], 16).ptr;
        out.append(digits, end);
        if (i != 7) out += ':';
    }
}

}  // namespace support::url::detail
