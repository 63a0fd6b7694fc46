// Validation errors of the URL Standard, by the Standard's names, and the error that a
// failed parse returns: the validation error that made the algorithm return failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace support::url {

// The validation errors after which an algorithm of the Standard returns failure. Those
// that do not end parsing (IPv4-empty-part, IPv4-non-decimal-part, invalid-URL-unit,
// special-scheme-missing-following-solidus, invalid-reverse-solidus, invalid-credentials,
// file-invalid-Windows-drive-letter, file-invalid-Windows-drive-letter-host and
// domain-to-Unicode) are not recorded: parsing goes on as if they had not occurred.
enum class ValidationError : std::uint8_t {
    // IDNA
    DomainToAscii,
    DomainInvalidCodePoint,
    // Host parsing
    HostInvalidCodePoint,
    Ipv4TooManyParts,
    Ipv4NonNumericPart,
    Ipv4OutOfRangePart,
    Ipv6Unclosed,
    Ipv6InvalidCompression,
    Ipv6TooManyPieces,
    Ipv6MultipleCompression,
    Ipv6InvalidCodePoint,
    Ipv6TooFewPieces,
    Ipv4InIpv6TooManyPieces,
    Ipv4InIpv6InvalidCodePoint,
    Ipv4InIpv6OutOfRangePart,
    Ipv4InIpv6TooFewParts,
    // URL parsing
    MissingSchemeNonRelativeUrl,
    HostMissing,
    PortOutOfRange,
    PortInvalid,
};

// The Standard's name, e.g. "IPv4-non-numeric-part".
std::string_view validation_error_name(ValidationError error);

struct UrlError {
    // Unset when a state override refused the input: the Standard returns failure there
    // without a validation error.
    std::optional<ValidationError> validation_error;

    // "port-out-of-range validation error", or "refused by the state override".
    std::string message() const;

    bool operator==(const UrlError&) const = default;
};

inline UrlError url_error(ValidationError error) { return UrlError{error}; }

}  // namespace support::url
