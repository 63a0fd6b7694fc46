#include "lumen/bridge/tuple_origin.hpp"

namespace lumen {

std::optional<std::string> tuple_origin(const support::url::Url& url) {
    if (!url.host) return std::nullopt;
    const std::string host = support::url::serialize_host(*url.host);
    std::string origin;
    origin.reserve(url.scheme.size() + 3 + host.size() + 6);
    origin.append(url.scheme).append("://").append(host);
    if (url.port) origin.append(":").append(std::to_string(*url.port));
    return origin;
}

}  // namespace lumen
