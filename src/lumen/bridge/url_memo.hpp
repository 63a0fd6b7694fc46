// The last address read, kept with its text: a page view's requests nearly always come
// from the same origin, so each road parses an address once rather than per request.
#pragma once

#include "support/url/url.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace lumen {

class UrlMemo {
public:
    // The URL of `text`, parsed unless it is the text read last; unset when it does not parse.
    const support::url::Url* read(std::string_view text);

private:
    std::string text_;
    std::optional<support::url::Url> url_;
};

}  // namespace lumen
