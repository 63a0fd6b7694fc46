// The component strings that a URL is matched as.
#pragma once

#include "support/url/url.hpp"
#include "support/urlpattern/compiled_url_pattern.hpp"

#include <string>

namespace support::urlpattern {

// Views into `url`, or, for the host, port and path text that the URL does not hold as one
// string, into this object's own text; valid while both live. Neither copied nor moved, as
// the views may point into its strings' inline storage.
class UrlComponentInputs {
public:
    explicit UrlComponentInputs(const url::Url& url);
    UrlComponentInputs(const UrlComponentInputs&) = delete;
    UrlComponentInputs& operator=(const UrlComponentInputs&) = delete;

    const ComponentInputs& views() const { return views_; }

private:
    std::string host_;
    std::string port_;
    std::string path_;
    ComponentInputs views_;
};

}  // namespace support::urlpattern
