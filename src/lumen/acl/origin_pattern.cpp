#include "lumen/acl/origin_pattern.hpp"

#include "lumen/acl/literal_url_matcher.hpp"

#include <optional>
#include <utility>

namespace lumen::acl {

namespace urlpattern = support::urlpattern;

struct OriginPattern::Compiled {
    urlpattern::UrlPattern pattern;
    std::optional<LiteralUrlMatcher> literal;  // set when the pattern needs no regular expression
};

OriginPattern::OriginPattern(std::string text, std::shared_ptr<const Compiled> compiled)
    : text_(std::move(text)), compiled_(std::move(compiled)) {}

support::Result<OriginPattern, urlpattern::UrlPatternError> OriginPattern::parse(std::string_view text) {
    auto parsed = urlpattern::parse_url_pattern(text);
    if (!parsed) return support::err(std::move(parsed).error());
    auto literal = LiteralUrlMatcher::from(*parsed);
    auto compiled = std::make_shared<const Compiled>(Compiled{std::move(parsed).value(), std::move(literal)});
    return OriginPattern(std::string(text), std::move(compiled));
}

bool OriginPattern::matches(const support::url::Url& url) const {
    if (compiled_->literal) return compiled_->literal->matches(url);
    return urlpattern::url_pattern_matches(compiled_->pattern, url);
}

}  // namespace lumen::acl
