// The grant table's reading of an origin pattern: a URL Pattern constructor string whose
// absent or empty search and hash, and absent, empty or "/" path name, become "*"; a port
// the text does not give stays absent and so matches any port.
#pragma once

#include "base/result.hpp"
#include "support/url/url.hpp"
#include "support/urlpattern/url_pattern.hpp"

#include <string_view>

namespace lumen::acl {

base::Result<support::urlpattern::UrlPattern, support::urlpattern::UrlPatternError> parse_url_pattern(
    std::string_view text);
bool url_pattern_matches(const support::urlpattern::UrlPattern& pattern, const support::url::Url& url);

}  // namespace lumen::acl
