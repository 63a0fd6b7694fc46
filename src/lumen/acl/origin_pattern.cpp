#include "lumen/acl/origin_pattern.hpp"

#include "lumen/acl/literal_url_matcher.hpp"
#include "lumen/acl/origin_pattern_reading.hpp"

#include <optional>
#include <utility>

namespace lumen::acl {

namespace urlpattern = support::urlpattern;

struct OriginPattern::Compiled {
    std::string text;
    urlpattern::UrlPattern pattern;
    std::optional<LiteralUrlMatcher> literal;  // set when the pattern needs no regular expression
};

OriginPattern::OriginPattern(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}

base::Result<OriginPattern, urlpattern::UrlPatternError> OriginPattern::parse(std::string_view text) {
    auto parsed = lumen::acl::parse_url_pattern(text);
    if (!parsed) return base::err(std::move(parsed).error());
    auto literal = LiteralUrlMatcher::from(*parsed);
    return OriginPattern(std::make_shared<const Compiled>(
        Compiled{std::string(text), std::move(parsed).value(), std::move(literal)}));
}

const std::string& OriginPattern::text() const { return compiled_->text; }

bool OriginPattern::matches(const support::url::Url& url) const {
    if (compiled_->literal) return compiled_->literal->matches(url);
    return lumen::acl::url_pattern_matches(compiled_->pattern, url);
}

}  // namespace lumen::acl
