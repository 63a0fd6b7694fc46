// URL Standard § 3.5 Host parsing (IPv6 parser) and § 3.6 Host serializing (IPv6
// serializer).
#include "support/url/code_points.hpp"
#include "support/url/ip_address.hpp"

#include <charconv>
#include <cstddef>
#include <utility>

namespace support::url::detail {
namespace {

constexpr int kEof = -1;

base::Result<Ipv6, UrlError> ipv6_failure(ValidationError error) { return base::err(url_error(error)); }

// Serializer steps 2-3: the index of the first piece of the first longest run of two or
// more zero pieces, or -1 (null).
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

// The IPv6 parser.
base::Result<Ipv6, UrlError> parse_ipv6(std::string_view input) {
    // 1.-4. address (all pieces 0), pieceIndex, compress (null is -1) and pointer.
    Ipv6 address{};
    auto& pieces = address.pieces;
    int piece_index = 0;
    int compress = -1;
    std::size_t pointer = 0;
    const auto c = [&]() -> int {
        return pointer < input.size() ? static_cast<unsigned char>(input[pointer]) : kEof;
    };

    // 5. If c is U+003A (:), then:
    if (c() == ':') {
        // 1. If remaining does not start with U+003A (:), IPv6-invalid-compression
        //    validation error, return failure.
        if (pointer + 1 >= input.size() || input[pointer + 1] != ':') {
            return ipv6_failure(ValidationError::Ipv6InvalidCompression);
        }
        // 2.-3. Increase pointer by 2; increase pieceIndex by 1 and set compress to it.
        pointer += 2;
        compress = ++piece_index;
    }
    // 6. While c is not the EOF code point:
    while (c() != kEof) {
        // 1. If pieceIndex is 8, IPv6-too-many-pieces validation error, return failure.
        if (piece_index == 8) return ipv6_failure(ValidationError::Ipv6TooManyPieces);
        // 2. If c is U+003A (:): if compress is non-null, IPv6-multiple-compression
        //    validation error, return failure; else increase pointer and pieceIndex by 1,
        //    set compress to pieceIndex, and continue.
        if (c() == ':') {
            if (compress != -1) return ipv6_failure(ValidationError::Ipv6MultipleCompression);
            ++pointer;
            compress = ++piece_index;
            continue;
        }
        // 3.-4. Read up to four ASCII hex digits into value.
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && is_ascii_hex_digit(c())) {
            value = value * 0x10 + static_cast<unsigned>(hex_digit_value(c()));
            ++pointer;
            ++length;
        }
        // 5. If c is U+002E (.), then:
        if (c() == '.') {
            // 1. If length is 0, IPv4-in-IPv6-invalid-code-point validation error, return failure.
            if (length == 0) return ipv6_failure(ValidationError::Ipv4InIpv6InvalidCodePoint);
            // 2. Decrease pointer by length.
            pointer -= length;
            // 3. If pieceIndex is greater than 6, IPv4-in-IPv6-too-many-pieces validation
            //    error, return failure.
            if (piece_index > 6) return ipv6_failure(ValidationError::Ipv4InIpv6TooManyPieces);
            // 4. Let numbersSeen be 0.
            int numbers_seen = 0;
            // 5. While c is not the EOF code point:
            while (c() != kEof) {
                // 1. Let ipv4Piece be null (-1).
                int ipv4_piece = -1;
                // 2. If numbersSeen is greater than 0: a U+002E (.) with numbersSeen less
                //    than 4 is passed over, anything else is an IPv4-in-IPv6-invalid-code-point
                //    validation error and failure.
                if (numbers_seen > 0) {
                    if (c() == '.' && numbers_seen < 4) {
                        ++pointer;
                    } else {
                        return ipv6_failure(ValidationError::Ipv4InIpv6InvalidCodePoint);
                    }
                }
                // 3. If c is not an ASCII digit, IPv4-in-IPv6-invalid-code-point validation
                //    error, return failure.
                if (!is_ascii_digit(c())) return ipv6_failure(ValidationError::Ipv4InIpv6InvalidCodePoint);
                // 4. While c is an ASCII digit: a leading 0 before another digit is an
                //    IPv4-in-IPv6-invalid-code-point, a piece above 255 an
                //    IPv4-in-IPv6-out-of-range-part validation error; both fail.
                while (is_ascii_digit(c())) {
                    const int number = c() - '0';
                    if (ipv4_piece == -1) {
                        ipv4_piece = number;
                    } else if (ipv4_piece == 0) {
                        return ipv6_failure(ValidationError::Ipv4InIpv6InvalidCodePoint);
                    } else {
                        ipv4_piece = ipv4_piece * 10 + number;
                    }
                    if (ipv4_piece > 255) return ipv6_failure(ValidationError::Ipv4InIpv6OutOfRangePart);
                    ++pointer;
                }
                // 5. Set address[pieceIndex] to address[pieceIndex] × 0x100 + ipv4Piece.
                pieces[piece_index] = static_cast<std::uint16_t>(pieces[piece_index] * 0x100 + ipv4_piece);
                // 6.-7. Increase numbersSeen by 1; if it is 2 or 4, increase pieceIndex by 1.
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
            }
            // 6. If numbersSeen is not 4, IPv4-in-IPv6-too-few-parts validation error,
            //    return failure.
            if (numbers_seen != 4) return ipv6_failure(ValidationError::Ipv4InIpv6TooFewParts);
            // 7. Break.
            break;
        }
        if (c() == ':') {
            // 6. Otherwise, if c is U+003A (:): increase pointer by 1; if c is then the EOF
            //    code point, IPv6-invalid-code-point validation error, return failure.
            ++pointer;
            if (c() == kEof) return ipv6_failure(ValidationError::Ipv6InvalidCodePoint);
        } else if (c() != kEof) {
            // 7. Otherwise, if c is not the EOF code point, IPv6-invalid-code-point
            //    validation error, return failure.
            return ipv6_failure(ValidationError::Ipv6InvalidCodePoint);
        }
        // 8.-9. Set address[pieceIndex] to value and increase pieceIndex by 1.
        pieces[piece_index] = static_cast<std::uint16_t>(value);
        ++piece_index;
    }
    if (compress != -1) {
        // 7. If compress is non-null: move the pieces after it to the end of the address.
        int swaps = piece_index - compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(pieces[piece_index], pieces[compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        // 8. Otherwise, if pieceIndex is not 8, IPv6-too-few-pieces validation error,
        //    return failure.
        return ipv6_failure(ValidationError::Ipv6TooFewPieces);
    }
    // 9. Return address.
    return address;
}

// The IPv6 serializer.
void append_ipv6(std::string& out, const Ipv6& address) {
    // 2.-3. compress: the first longest run of zero pieces longer than 1, else null.
    const int compress = compressed_piece_index(address);
    // 4. Let ignore0 be false.
    bool ignore_zero = false;
    // 5. For each pieceIndex in the range 0 to 7, inclusive:
    for (int i = 0; i < 8; ++i) {
        // 1.-2. Skip the zero pieces after the compressed one.
        if (ignore_zero && address.pieces[i] == 0) continue;
        ignore_zero = false;
        // 3. If compress is pieceIndex, append "::" when pieceIndex is 0 and U+003A (:)
        //    otherwise, set ignore0 to true and continue.
        if (compress == i) {
            out += i == 0 ? "::" : ":";
            ignore_zero = true;
            continue;
        }
        // 4.-5. The piece as the shortest lowercase hexadecimal number, then U+003A (:)
        //       unless pieceIndex is 7.
        char digits[4];
        const auto end = std::to_chars(digits, digits + sizeof digits, address.pieces[i], 16).ptr;
        out.append(digits, end);
        if (i != 7) out += ':';
    }
}

}  // namespace support::url::detail
