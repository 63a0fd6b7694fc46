// The URL serializer, the origin and the URL API's getters.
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

    std::string out;
    out.reserve(estimate);
    out += scheme;
    out += ':';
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
    // Keeps a path that starts with an empty segment from reading back as a host.
    if (!host && !has_opaque_path && path.size() > 1 && path[0].empty()) out += "/.";
    append_path(out, *this);
    if (query) {
        out += '?';
        out += *query;
    }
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
