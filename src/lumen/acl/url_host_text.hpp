// A URL host's serialization, without allocating for domains and opaque hosts.
#pragma once

#include "support/url/url.hpp"

#include <string>
#include <string_view>
#include <variant>

namespace lumen::acl {

// Calls `use` with the text of the URL's host ("" when it has none) and returns its result.
template <class Use>
decltype(auto) with_host_text(const support::url::Url& url, Use&& use) {
    if (!url.host) return use(std::string_view());
    if (const auto* domain = std::get_if<support::url::Domain>(&*url.host)) return use(std::string_view(domain->ascii));
    if (const auto* opaque = std::get_if<support::url::OpaqueHost>(&*url.host)) {
        return use(std::string_view(opaque->text));
    }
    const std::string serialized = support::url::serialize_host(*url.host);
    return use(std::string_view(serialized));
}

}  // namespace lumen::acl
