// URL Standard § 4.5 URL serializing (the URL serializer, URL path serializer), § 4.7
// Origin, and the URL API's getters.
#include "support/url/host_serializer.hpp"
#include "support/url/url.hpp"

#include <charconv>

namespace support::url {
namespace {

void append_port(std::string& out, std::uint16_t port) {
    char digits[5];
    const auto end = std::to_chars(digits, digits + sizeof digits, port).ptr;
    out.append(digits, end);
}

// The URL path serializer: an opaque path as it is, else "/" before each segment.
void append_path(std::string& out, const Url& url) {
    if (url.has_opaque_path) {
        out += url.opaque_path;
        return;
    }
    for (const auto& segment : url.path) {
        out += '/';
        out += segment;
    }
}

std::string tuple_origin(const Url& url) {
    std::string out = url.scheme;
    out += "://";
    detail::append_host(out, *url.host);
    if (url.port) {
        out += ':';
        append_port(out, *url.port);
    }
    return out;
}

}  // namespace

bool Url::is_special() const { return is_special_scheme(scheme); }

bool Url::includes_credentials() const { return !username.empty() || !password.empty(); }

bool Url::cannot_have_username_password_port() const {
    return !host || std::holds_alternative<EmptyHost>(*host) || scheme == "file";
}

std::string Url::serialize(bool exclude_fragment) const {
    std::size_t estimate = scheme.size() + username.size() + password.size() + opaque_path.size() + 16;
    if (host) estimate += 32;
    for (const auto& segment : path) estimate += segment.size() + 1;
    if (query) estimate += query->size() + 1;
    if (fragment && !exclude_fragment) estimate += fragment->size() + 1;

    // 1. Let output be url's scheme and U+003A (:) concatenated.
    std::string out;
    out.reserve(estimate);
    out += scheme;
    out += ':';
    // 2. If url's host is non-null: "//", the credentials and "@" when url includes
    //    credentials, the serialized host, and ":" with the port when it is non-null.
    if (host) {
        out += "//";
        if (includes_credentials()) {
            out += username;
            if (!password.empty()) {
                out += ':';
                out += password;
            }
            out += '@';
        }
        detail::append_host(out, *host);
        if (port) {
            out += ':';
            append_port(out, *port);
        }
    }
    // 3. If url's host is null, url does not have an opaque path, url's path's size is
    //    greater than 1, and url's path[0] is the empty string, append "/." (so that the
    //    path does not read back as a host).
    if (!host && !has_opaque_path && path.size() > 1 && path[0].empty()) out += "/.";
    // 4. Append the result of URL path serializing url.
    append_path(out, *this);
    // 5. If url's query is non-null, append U+003F (?), followed by url's query.
    if (query) {
        out += '?';
        out += *query;
    }
    // 6. If exclude fragment is false and url's fragment is non-null, append U+0023 (#),
    //    followed by url's fragment.
    if (!exclude_fragment && fragment) {
        out += '#';
        out += *fragment;
    }
    return out;
}

std::string Url::serialized_path() const {
    std::string out;
    append_path(out, *this);
    return out;
}

std::string Url::origin() const {
    if (scheme == "blob") {
        const auto path_url = parse_url(serialized_path());
        if (path_url && (path_url->scheme == "http" || path_url->scheme == "https" ||
                         path_url->scheme == "file")) {
            return path_url->origin();
        }
        return "null";
    }
    // A file URL's origin is opaque, as is that of every non-special URL.
    if (is_special() && scheme != "file" && host) return tuple_origin(*this);
    return "null";
}

std::string Url::protocol() const { return scheme + ':'; }

std::string Url::host_string() const {
    std::string out;
    if (!host) return out;
    detail::append_host(out, *host);
    if (port) {
        out += ':';
        append_port(out, *port);
    }
    return out;
}

std::string Url::hostname() const { return host ? serialize_host(*host) : std::string(); }

std::string Url::port_string() const {
    std::string out;
    if (port) append_port(out, *port);
    return out;
}

std::string Url::pathname() const { return serialized_path(); }

std::string Url::search() const { return query && !query->empty() ? '?' + *query : std::string(); }

std::string Url::hash() const { return fragment && !fragment->empty() ? '#' + *fragment : std::string(); }

}  // namespace support::url
