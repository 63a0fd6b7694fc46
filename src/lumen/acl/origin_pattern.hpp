// The URL pattern a remote page's address must match: its text as written and the compiled
// pattern, which copies of one grant share.
#pragma once

#include "support/result.hpp"
#include "support/url/url.hpp"
#include "support/urlpattern/url_pattern.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace lumen::acl {

class OriginPattern {
public:
    static support::Result<OriginPattern, support::urlpattern::UrlPatternError> parse(std::string_view text);

    const std::string& text() const { return text_; }
    bool matches(const support::url::Url& url) const;

private:
    struct Compiled;
    OriginPattern(std::string text, std::shared_ptr<const Compiled> compiled);

    std::string text_;
    std::shared_ptr<const Compiled> compiled_;
};

}  // namespace lumen::acl
