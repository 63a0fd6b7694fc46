#include "lumen/acl/origin_pattern_reading.hpp"

#include "support/urlpattern/constructor_string_parser.hpp"
#include "support/urlpattern/utf8.hpp"

namespace lumen::acl {

using support::urlpattern::UrlPattern;
using support::urlpattern::UrlPatternError;

base::Result<UrlPattern, UrlPatternError> parse_url_pattern(std::string_view text) {
    // A port the text does not give stays absent, and so matches any port.
    const std::string well_formed = support::urlpattern::repair_utf8(text).value_or(std::string(text));
    auto init = support::urlpattern::parse_constructor_string(well_formed, support::urlpattern::UnnamedPort::Absent);
    if (!init.ok()) return base::err(std::move(init).error());
    if (!init->protocol) return base::err(UrlPatternError{"origin pattern '" + well_formed + "' names no scheme"});
    // A whole new string rather than assigning the literal: GCC 12 at -O3 reports a false
    // -Wrestrict overlap inside std::string's assignment of a one-character literal.
    const std::string any = "*";
    if (!init->search || init->search->empty()) init->search = any;
    if (!init->hash || init->hash->empty()) init->hash = any;
    if (!init->pathname || init->pathname->empty() || *init->pathname == "/") init->pathname = any;
    return UrlPattern::create(*init);
}

bool url_pattern_matches(const UrlPattern& pattern, const support::url::Url& url) { return pattern.test(url); }

}  // namespace lumen::acl
