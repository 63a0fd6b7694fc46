#include "lumen/acl/origin_classifier.hpp"

#include "lumen/acl/url_host_text.hpp"

#include <algorithm>

namespace lumen::acl {

OriginClassifier custom_scheme_classifier(std::span<const std::string_view> custom_schemes) {
    OriginClassifier classifier;
    for (std::string_view scheme : custom_schemes) {
        const std::string loopback_host = std::string(scheme) + ".localhost";
        classifier.own_origins.push_back(OwnOrigin{"http", loopback_host, std::nullopt});
        classifier.own_origins.push_back(OwnOrigin{"https", loopback_host, std::nullopt});
        classifier.own_origins.push_back(OwnOrigin{std::string(scheme), "localhost", std::nullopt});
    }
    return classifier;
}

CommandOrigin classify_page_origin(const OriginClassifier& classifier, const support::url::Url& page_url) {
    if (!page_url.host) return CommandOrigin::remote(page_url);
    const bool own = with_host_text(page_url, [&](std::string_view host) {
        return std::any_of(classifier.own_origins.begin(), classifier.own_origins.end(), [&](const OwnOrigin& origin) {
            return origin.scheme == page_url.scheme && origin.host == host &&
                   (!origin.port || origin.port == page_url.port);
        });
    });
    return own ? CommandOrigin::local() : CommandOrigin::remote(page_url);
}

}  // namespace lumen::acl
