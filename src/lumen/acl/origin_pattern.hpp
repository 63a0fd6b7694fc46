// The URL pattern a remote page's address must match: its text as written and the compiled
// pattern, both immutable and shared by the copies of one grant.
#pragma once

#include "base/result.hpp"
#include "support/url/url.hpp"
#include "support/urlpattern/url_pattern.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace lumen::acl {

class OriginPattern {
public:
    static base::Result<OriginPattern, support::urlpattern::UrlPatternError> parse(std::string_view text);

    const std::string& text() const;
    bool matches(const support::url::Url& url) const;

private:
    struct Compiled;
    explicit OriginPattern(std::shared_ptr<const Compiled> compiled);

    std::shared_ptr<const Compiled> compiled_;
};

}  // namespace lumen::acl
