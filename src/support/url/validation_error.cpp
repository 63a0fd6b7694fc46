/*
 * Maps each validation error that ends parsing to the URL Standard's name for it, and builds the
 * message that a failed parse returns. validation_error_name is a plain switch over the enum.
 * UrlError::message appends " validation error" to that name. When no error was recorded because a
 * state override refused the input, it returns a fixed phrase instead.
 */
#include "support/url/validation_error.hpp"

namespace support::url {

// There is no default label, so an enumerator added to ValidationError without a case here falls
// through to "unknown" rather than failing to build.
std::string_view validation_error_name(ValidationError error) {
    switch (error) {
        case ValidationError::DomainToAscii: return "domain-to-ASCII";
        case ValidationError::DomainInvalidCodePoint: return "domain-invalid-code-point";
        case ValidationError::HostInvalidCodePoint: return "host-invalid-code-point";
        case ValidationError::Ipv4TooManyParts: return "IPv4-too-many-parts";
        case ValidationError::Ipv4NonNumericPart: return "IPv4-non-numeric-part";
        case ValidationError::Ipv4OutOfRangePart: return "IPv4-out-of-range-part";
        case ValidationError::Ipv6Unclosed: return "IPv6-unclosed";
        case ValidationError::Ipv6InvalidCompression: return "IPv6-invalid-compression";
        case ValidationError::Ipv6TooManyPieces: return "IPv6-too-many-pieces";
        case ValidationError::Ipv6MultipleCompression: return "IPv6-multiple-compression";
        case ValidationError::Ipv6InvalidCodePoint: return "IPv6-invalid-code-point";
        case ValidationError::Ipv6TooFewPieces: return "IPv6-too-few-pieces";
        case ValidationError::Ipv4InIpv6TooManyPieces: return "IPv4-in-IPv6-too-many-pieces";
        case ValidationError::Ipv4InIpv6InvalidCodePoint: return "IPv4-in-IPv6-invalid-code-point";
        case ValidationError::Ipv4InIpv6OutOfRangePart: return "IPv4-in-IPv6-out-of-range-part";
        case ValidationError::Ipv4InIpv6TooFewParts: return "IPv4-in-IPv6-too-few-parts";
        case ValidationError::MissingSchemeNonRelativeUrl: return "missing-scheme-non-relative-URL";
        case ValidationError::HostMissing: return "host-missing";
        case ValidationError::PortOutOfRange: return "port-out-of-range";
        case ValidationError::PortInvalid: return "port-invalid";
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an
    // out-of-range integer.
    return "unknown";
}

std::string UrlError::message() const {
    // An empty optional is the state-override refusal, where the Standard fails without naming a
    // validation error. So there is no name to look up.
    if (!validation_error) return "refused by the state override";
    // For example, PortOutOfRange gives "port-out-of-range", and the full message becomes
    // "port-out-of-range validation error".
    std::string text(validation_error_name(*validation_error));
    text += " validation error";
    return text;
}

}  // namespace support::url
