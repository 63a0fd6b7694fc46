// The per-component encoding callbacks: each validates a piece of pattern or input text
// and returns it in the form the URL parser gives that component.
#pragma once

#include "base/result.hpp"
#include "support/urlpattern/url_pattern_error.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace support::urlpattern {

using Canonical = base::Result<std::string, UrlPatternError>;

Canonical canonicalize_protocol(std::string_view value);
Canonical canonicalize_username(std::string_view value);
Canonical canonicalize_password(std::string_view value);
Canonical canonicalize_hostname(std::string_view value);
Canonical canonicalize_ipv6_hostname(std::string_view value);
// A port is canonicalized against a protocol when one is given (dropping its default port).
Canonical canonicalize_port(std::string_view value, std::optional<std::string_view> protocol);
Canonical canonicalize_port_alone(std::string_view value);
Canonical canonicalize_pathname(std::string_view value);
Canonical canonicalize_opaque_pathname(std::string_view value);
Canonical canonicalize_search(std::string_view value);
Canonical canonicalize_hash(std::string_view value);

}  // namespace support::urlpattern
