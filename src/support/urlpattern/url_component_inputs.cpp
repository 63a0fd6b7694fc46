/*
 * Builds the eight component views for a parsed URL, in the order scheme, username, password,
 * host, port, path, query and fragment. Host, port and path text that the URL does not keep as one
 * string is formatted into this object's own members; an absent component becomes an empty view.
 */
#include "support/urlpattern/url_component_inputs.hpp"

#include <charconv>
#include <variant>

namespace support::urlpattern {

namespace {

// Domains and opaque hosts are viewed in place; a missing or empty host gives empty text, and any
// other host kind is serialized into `buffer`.
std::string_view host_text(const url::Url& url, std::string& buffer) {
    if (!url.host) return {};
    if (const auto* domain = std::get_if<url::Domain>(&*url.host)) return domain->ascii;
    if (const auto* opaque = std::get_if<url::OpaqueHost>(&*url.host)) return opaque->text;
    if (std::holds_alternative<url::EmptyHost>(*url.host)) return {};
    buffer = url::serialize_host(*url.host);
    return buffer;
}

std::string_view port_text(const url::Url& url, std::string& buffer) {
    if (!url.port) return {};
    char digits[8];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, *url.port);
    buffer.assign(digits, static_cast<std::size_t>(end - digits));
    return buffer;
}

// Segments are joined with a leading "/" each, so {"a", "b"} gives "/a/b" and an empty path list
// gives empty text.
std::string_view path_text(const url::Url& url, std::string& buffer) {
    if (url.has_opaque_path) return url.opaque_path;
    buffer.clear();
    for (const std::string& segment : url.path) {
        buffer += '/';
        buffer += segment;
    }
    return buffer;
}

std::string_view optional_text(const std::optional<std::string>& text) {
    return text ? std::string_view(*text) : std::string_view();
}

}  // namespace

UrlComponentInputs::UrlComponentInputs(const url::Url& url)
    : views_{
          url.scheme,
          url.username,
          url.password,
          host_text(url, host_),
          port_text(url, port_),
          path_text(url, path_),
          optional_text(url.query),
          optional_text(url.fragment),
      } {}

}  // namespace support::urlpattern
