// Splitting a constructor string ("https://*.example.com/:path*") into the component
// pattern strings of a URLPatternInit.
#pragma once

#include "base/result.hpp"
#include "support/urlpattern/url_pattern.hpp"

#include <string_view>

namespace support::urlpattern {

// What a constructor string that names a host but no port says about the port: the
// Standard reads it as the empty (default) port; the grant table leaves it absent.
enum class UnnamedPort { Default, Absent };

// `input` must be well-formed UTF-8.
base::Result<UrlPatternInit, UrlPatternError> parse_constructor_string(std::string_view input,
                                                                 UnnamedPort unnamed_port = UnnamedPort::Default);

}  // namespace support::urlpattern
