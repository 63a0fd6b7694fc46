// IPv4 and IPv6 address parsers and serializers of the host parser.
#pragma once

#include "support/url/url.hpp"

#include <string>
#include <string_view>

namespace support::url::detail {

// True when the last label of an ASCII domain makes the host parse as IPv4.
bool ends_in_a_number(std::string_view ascii_domain);

base::Result<Ipv4, UrlError> parse_ipv4(std::string_view input);
void append_ipv4(std::string& out, const Ipv4& address);

// `input` is the text between the brackets.
base::Result<Ipv6, UrlError> parse_ipv6(std::string_view input);
void append_ipv6(std::string& out, const Ipv6& address);

}  // namespace support::url::detail
