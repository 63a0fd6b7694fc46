// URL Standard § 3.5 Host parsing (host parser, opaque-host parser) and § 3.6 Host
// serializing.
#include "support/text/utf8.hpp"
#include "support/url/code_points.hpp"
#include "support/url/host_serializer.hpp"
#include "support/url/ip_address.hpp"
#include "support/url/url.hpp"

// Hosts are returned from named variables: with sanitizers on, GCC 12 wrongly warns of
// uninitialized reads when a temporary Host is moved into the Result.

namespace support::url {
namespace {

// The opaque-host parser. Steps 2 and 3 report invalid-URL-unit only, which is not recorded.
base::Result<Host, UrlError> parse_opaque_host(std::string_view input) {
    // 1. If input contains a forbidden host code point, host-invalid-code-point validation
    //    error, return failure.
    for (const char c : input) {
        if (detail::is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
            return base::err(url_error(ValidationError::HostInvalidCodePoint));
        }
    }
    // 4. Return the result of running UTF-8 percent-encode on input using the C0 control
    //    percent-encode set (the empty host when input is empty).
    Host host{EmptyHost{}};
    if (!input.empty()) percent_encode_append(host.emplace<OpaqueHost>().text, input, EncodeSet::C0Control);
    return host;
}

}  // namespace

// The host parser.
base::Result<Host, UrlError> parse_host(std::string_view input, bool is_opaque) {
    // 1. If input starts with U+005B ([), then: if input does not end with U+005D (]),
    //    IPv6-unclosed validation error, return failure; else return the result of IPv6
    //    parsing input with its leading U+005B and trailing U+005D removed.
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']') return base::err(url_error(ValidationError::Ipv6Unclosed));
        auto address = detail::parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) return base::err(std::move(address).error());
        Host host{address.value()};
        return host;
    }
    // 2. If isOpaque is true, then return the result of opaque-host parsing input.
    if (is_opaque) return parse_opaque_host(input);
    // 3. Assert: input is not the empty string (the states report host-missing before).
    if (input.empty()) return base::err(url_error(ValidationError::HostMissing));

    // 4. Let domain be the result of running UTF-8 decode without BOM on the
    //    percent-decoding of input. Ill-formed bytes would decode to U+FFFD, which domain
    //    to ASCII refuses as a disallowed code point.
    std::string decoded;
    std::string_view domain = input;
    if (input.find('%') != std::string_view::npos) {
        decoded = percent_decode(input);
        domain = decoded;
    }
    if (!text::is_valid_utf8(domain)) return base::err(url_error(ValidationError::DomainToAscii));

    // 5. Let asciiDomain be the result of running domain to ASCII with domain and false.
    // 6. If asciiDomain is failure, then return failure.
    auto ascii_domain = domain_to_ascii(domain, false);
    if (!ascii_domain) return base::err(std::move(ascii_domain).error());
    // 7. If asciiDomain ends in a number, then return the result of IPv4 parsing asciiDomain.
    if (detail::ends_in_a_number(ascii_domain.value())) {
        auto address = detail::parse_ipv4(ascii_domain.value());
        if (!address) return base::err(std::move(address).error());
        Host host{address.value()};
        return host;
    }
    // 8. Return asciiDomain.
    return Host{Domain{std::move(ascii_domain).value()}};
}

// The host serializer.
void detail::append_host(std::string& out, const Host& host) {
    if (const auto* ipv4 = std::get_if<Ipv4>(&host)) {
        // 1. If host is an IPv4 address, return the result of running the IPv4 serializer.
        append_ipv4(out, *ipv4);
    } else if (const auto* ipv6 = std::get_if<Ipv6>(&host)) {
        // 2. Otherwise, if host is an IPv6 address, return U+005B ([), followed by the
        //    result of running the IPv6 serializer on host, followed by U+005D (]).
        out += '[';
        append_ipv6(out, *ipv6);
        out += ']';
    } else if (const auto* domain = std::get_if<Domain>(&host)) {
        // 3. Otherwise, host is a domain, opaque host, or empty host, return host.
        out += domain->ascii;
    } else if (const auto* opaque = std::get_if<OpaqueHost>(&host)) {
        out += opaque->text;
    }
}

std::string serialize_host(const Host& host) {
    std::string out;
    detail::append_host(out, host);
    return out;
}

}  // namespace support::url
