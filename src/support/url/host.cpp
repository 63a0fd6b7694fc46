// The host parser and serializer.
#include "support/url/code_points.hpp"
#include "support/url/host_serializer.hpp"
#include "support/url/ip_address.hpp"
#include "support/url/url.hpp"
#include "support/text/utf8.hpp"

// Hosts are returned from named variables: with sanitizers on, GCC 12 wrongly warns of
// uninitialized reads when a temporary Host is moved into the Result.

namespace support::url {
namespace {

base::Result<Host, UrlError> parse_opaque_host(std::string_view input) {
    for (const char c : input) {
        if (detail::is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
            return base::err(UrlError{"forbidden host code point"});
        }
    }
    Host host{EmptyHost{}};
    if (!input.empty()) percent_encode_append(host.emplace<OpaqueHost>().text, input, EncodeSet::C0Control);
    return host;
}

}  // namespace

base::Result<Host, UrlError> parse_host(std::string_view input, bool is_opaque) {
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']') return base::err(UrlError{"unclosed IPv6 address"});
        auto address = detail::parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) return base::err(std::move(address).error());
        Host host{address.value()};
        return host;
    }
    if (is_opaque) return parse_opaque_host(input);
    if (input.empty()) return base::err(UrlError{"empty host"});

    std::string decoded;
    std::string_view domain = input;
    if (input.find('%') != std::string_view::npos) {
        decoded = percent_decode(input);
        domain = decoded;
    }
    // A decoded byte sequence that is not UTF-8 would decode to U+FFFD, which no domain holds.
    if (!text::is_valid_utf8(domain)) return base::err(UrlError{"invalid domain"});

    auto ascii_domain = domain_to_ascii(domain, false);
    if (!ascii_domain) return base::err(std::move(ascii_domain).error());
    if (detail::ends_in_a_number(ascii_domain.value())) {
        auto address = detail::parse_ipv4(ascii_domain.value());
        if (!address) return base::err(std::move(address).error());
        Host host{address.value()};
        return host;
    }
    return Host{Domain{std::move(ascii_domain).value()}};
}

void detail::append_host(std::string& out, const Host& host) {
    if (const auto* ipv4 = std::get_if<Ipv4>(&host)) {
        append_ipv4(out, *ipv4);
    } else if (const auto* ipv6 = std::get_if<Ipv6>(&host)) {
        out += '[';
        append_ipv6(out, *ipv6);
        out += ']';
    } else if (const auto* domain = std::get_if<Domain>(&host)) {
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
