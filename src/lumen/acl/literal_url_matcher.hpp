// A fast matcher for URL patterns made only of plain texts, leading full wildcards
// ("https://*.example.com") and leading host labels ("https://{:sub.}+example.com"): it
// decides like the pattern's regular expressions would, by comparing the URL's component
// texts, and declines every other pattern.
#pragma once

#include "support/url/url.hpp"
#include "support/urlpattern/url_pattern.hpp"

#include <optional>
#include <string>
#include <vector>

namespace lumen::acl {

class LiteralUrlMatcher {
public:
    // Unset when some component needs the general matcher.
    static std::optional<LiteralUrlMatcher> from(const support::urlpattern::UrlPattern& pattern);

    bool matches(const support::url::Url& url) const;

    enum class Form {
        Exact,   // text: the component equals the text
        Suffix,  // "*" + text: the component ends with the text
        Labels,  // "{:name.}+" + text: one or more non-empty labels, each followed by a dot, then the text
    };

private:
    struct Rule {
        support::urlpattern::Component component;
        Form form = Form::Exact;
        std::string text;
    };
    std::vector<Rule> rules_;  // components other than "*"
};

}  // namespace lumen::acl
