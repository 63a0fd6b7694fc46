#include "support/urlpattern/init_processing.hpp"

#include "support/url/url.hpp"
#include "support/urlpattern/canonicalize.hpp"
#include "support/urlpattern/init_fields.hpp"
#include "support/urlpattern/pattern_generation.hpp"

namespace support::urlpattern {

namespace {

std::string base_url_string(std::string_view input, InitKind kind) {
    return kind == InitKind::Pattern ? escape_pattern_string(input) : std::string(input);
}

bool is_absolute_pathname(std::string_view input, InitKind kind) {
    if (input.empty()) return false;
    if (input[0] == '/') return true;
    if (kind == InitKind::Url || input.size() < 2) return false;
    return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

std::string_view without_prefix(std::string_view value, char prefix) {
    if (!value.empty() && value.front() == prefix) value.remove_prefix(1);
    return value;
}

std::string_view without_suffix(std::string_view value, char suffix) {
    if (!value.empty() && value.back() == suffix) value.remove_suffix(1);
    return value;
}

// One member of `init` as the result holds it; `protocol` is the result's protocol.
Canonical process_member(Component component, std::string_view value, std::string_view protocol, InitKind kind) {
    if (component == Component::Protocol) value = without_suffix(value, ':');
    if (component == Component::Search) value = without_prefix(value, '?');
    if (component == Component::Hash) value = without_prefix(value, '#');
    if (kind == InitKind::Pattern) return std::string(value);
    switch (component) {
        case Component::Protocol: return canonicalize_protocol(value);
        case Component::Username: return canonicalize_username(value);
        case Component::Password: return canonicalize_password(value);
        case Component::Hostname: return canonicalize_hostname(value);
        case Component::Port: return canonicalize_port(value, protocol);
        case Component::Pathname:
            if (protocol.empty() || url::is_special_scheme(protocol)) return canonicalize_pathname(value);
            return canonicalize_opaque_pathname(value);
        case Component::Search: return canonicalize_search(value);
        case Component::Hash: break;
    }
    return canonicalize_hash(value);
}

// A relative pattern path name continues the base URL's directory.
std::string resolved_pathname(const std::string& pathname, const std::optional<url::Url>& base, InitKind kind) {
    if (!base || base->has_opaque_path || is_absolute_pathname(pathname, kind)) return pathname;
    const std::string base_path = base_url_string(base->serialized_path(), kind);
    const std::size_t slash = base_path.rfind('/');
    if (slash == std::string::npos) return pathname;
    return base_path.substr(0, slash + 1) + pathname;
}

bool has_any(const UrlPatternInit& init, std::initializer_list<Component> components) {
    for (const Component component : components) {
        if (field(init, component)) return true;
    }
    return false;
}

// Fills what `init` leaves to its base URL: every component less specific than all that
// `init` gives; user name and password only for a URL.
void inherit_from_base(const UrlPatternInit& init, const url::Url& base, InitKind kind, UrlPatternInit& result) {
    using C = Component;
    if (!init.protocol) result.protocol = base_url_string(base.scheme, kind);
    if (kind != InitKind::Pattern && !has_any(init, {C::Protocol, C::Hostname, C::Port, C::Username})) {
        result.username = base_url_string(base.username, kind);
    }
    if (kind != InitKind::Pattern && !has_any(init, {C::Protocol, C::Hostname, C::Port, C::Username, C::Password})) {
        result.password = base_url_string(base.password, kind);
    }
    if (!has_any(init, {C::Protocol, C::Hostname})) {
        result.hostname = base_url_string(base.host ? url::serialize_host(*base.host) : std::string(), kind);
    }
    if (!has_any(init, {C::Protocol, C::Hostname, C::Port})) {
        result.port = base.port ? std::to_string(*base.port) : std::string();
    }
    if (!has_any(init, {C::Protocol, C::Hostname, C::Port, C::Pathname})) {
        result.pathname = base_url_string(base.serialized_path(), kind);
    }
    if (!has_any(init, {C::Protocol, C::Hostname, C::Port, C::Pathname, C::Search})) {
        result.search = base_url_string(base.query.value_or(std::string()), kind);
    }
    if (!has_any(init, {C::Protocol, C::Hostname, C::Port, C::Pathname, C::Search, C::Hash})) {
        result.hash = base_url_string(base.fragment.value_or(std::string()), kind);
    }
}

}  // namespace

base::Result<UrlPatternInit, UrlPatternError> process_init(const UrlPatternInit& init, InitKind kind) {
    UrlPatternInit result;
    if (kind == InitKind::Url) {
        for (const Component component : kComponents) field(result, component) = std::string();
    }
    std::optional<url::Url> base;
    if (init.base_url) {
        auto parsed = url::parse_url(*init.base_url);
        if (!parsed.ok()) return base::err(UrlPatternError{"invalid base URL '" + *init.base_url + "'"});
        base = std::move(parsed).value();
        inherit_from_base(init, *base, kind, result);
    }
    for (const Component component : kComponents) {
        const std::optional<std::string>& given = field(init, component);
        if (!given) continue;
        const std::string value = component == Component::Pathname ? resolved_pathname(*given, base, kind) : *given;
        auto processed = process_member(component, value, result.protocol.value_or(std::string()), kind);
        if (!processed.ok()) return base::err(std::move(processed).error());
        field(result, component) = std::move(processed).value();
    }
    return result;
}

}  // namespace support::urlpattern
