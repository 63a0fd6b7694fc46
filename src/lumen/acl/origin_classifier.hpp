// Tells the window shell's own pages from remote ones by their address.
#pragma once

#include "lumen/acl/command_access.hpp"
#include "support/url/url.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumen::acl {

// An origin whose pages are the window shell's own.
struct OwnOrigin {
    std::string scheme;
    std::string host;
    std::optional<std::uint16_t> port;  // unset: any port
};

struct OriginClassifier {
    std::vector<OwnOrigin> own_origins;
};

// The origins under which a page view serves its custom schemes: the loopback host named
// after each scheme over http and https ("http://lumen.localhost"), and the scheme itself
// on the loopback host ("lumen://localhost").
OriginClassifier custom_scheme_classifier(std::span<const std::string_view> custom_schemes);

// Local when the page's scheme, host and port are those of an own origin; else remote,
// borrowing `page_url`.
CommandOrigin classify_page_origin(const OriginClassifier& classifier, const support::url::Url& page_url);

}  // namespace lumen::acl
