// URL Pattern Standard, canonicalization: the encoding callbacks ("canonicalize a
// protocol", "canonicalize a username", ...), each running the basic URL parser with a
// state override on a dummy URL.
#include "support/urlpattern/canonicalize.hpp"

#include "support/url/url.hpp"

#include <cctype>

namespace support::urlpattern {

namespace {

// Builds the message for a rejected value. For example, component "port" with value "99999" gives
// "invalid port '99999'".
UrlPatternError invalid(std::string_view component, std::string_view value) {
    return UrlPatternError{"invalid " + std::string(component) + " '" + std::string(value) + "'"};
}

// The special-scheme URL that canonicalization parses component text into.
base::Result<url::Url, UrlPatternError> dummy_url() {
    // Parsed once, on first use. Returning it by value from this const static hands each caller
    // its own Url, which it may then change freely.
    static const auto dummy = url::parse_url("https://dummy.invalid/");
    // If the fixed URL ever failed to parse, every callback below that relies on it would fail
    // with the parser's message.
    if (!dummy.ok()) return base::err(UrlPatternError{"URL parser failure: " + dummy.error().message()});
    return dummy.value();
}

// Username and password skip the parser entirely. They are only percent-encoded with the userinfo
// encode set, so these two callbacks cannot fail.
Canonical percent_encoded_userinfo(std::string_view value) {
    std::string result;
    url::percent_encode_append(result, value, url::EncodeSet::Userinfo);
    return result;
}

}  // namespace

Canonical canonicalize_protocol(std::string_view value) {
    // Empty input stays empty without any parsing; the other parser-based callbacks below do the
    // same.
    if (value.empty()) return std::string();
    auto parsed = url::parse_url(std::string(value) + "://dummy.invalid/");
    if (!parsed.ok()) return base::err(invalid("protocol", value));
    return std::move(parsed->scheme);
}

Canonical canonicalize_username(std::string_view value) { return percent_encoded_userinfo(value); }

Canonical canonicalize_password(std::string_view value) { return percent_encoded_userinfo(value); }

Canonical canonicalize_hostname(std::string_view value) {
    if (value.empty()) return std::string();
    auto dummy = dummy_url();
    if (!dummy.ok()) return base::err(std::move(dummy).error());
    // Clearing the host first means a parse that sets no host is caught below, instead of silently
    // returning the dummy's own host.
    dummy->host.reset();
    // The hostname state runs with a state override. Either a parser failure or a missing host
    // afterwards rejects the value.
    if (!url::basic_url_parse(value, nullptr, *dummy, url::ParserState::Hostname).ok() || !dummy->host) {
        return base::err(invalid("hostname", value));
    }
    return url::serialize_host(*dummy->host);
}

// Runs no parser and checks no structure. Only hex digits, brackets and colons are accepted,
// lowercased, so "[FE80::1]" becomes "[fe80::1]" and "[g::1]" fails.
Canonical canonicalize_ipv6_hostname(std::string_view value) {
    std::string result;
    result.reserve(value.size());
    for (const char c : value) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '[' && c != ']' && c != ':') {
            return base::err(invalid("IPv6 hostname", value));
        }
        result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

Canonical canonicalize_port(std::string_view value, std::optional<std::string_view> protocol) {
    if (value.empty()) return std::string();
    auto dummy = dummy_url();
    if (!dummy.ok()) return base::err(std::move(dummy).error());
    // The scheme set here decides which port counts as a default. With protocol "https", "443"
    // leaves no port and yields an empty result. With no protocol the scheme is empty, so the port
    // is kept.
    dummy->scheme = protocol ? std::string(*protocol) : std::string();
    if (!url::basic_url_parse(value, nullptr, *dummy, url::ParserState::Port).ok()) return base::err(invalid("port", value));
    // The port comes back in decimal form, so "0080" gives "80".
    return dummy->port ? std::to_string(*dummy->port) : std::string();
}

Canonical canonicalize_port_alone(std::string_view value) { return canonicalize_port(value, std::nullopt); }

Canonical canonicalize_pathname(std::string_view value) {
    if (value.empty()) return std::string();
    const bool leading_slash = value.front() == '/';
    // Without a leading slash, "/-" stands in front so that the parser neither adds its own
    // slash nor collapses a leading dot segment; it is cut off again below.
    std::string modified = leading_slash ? std::string() : std::string("/-");
    // For example, "foo" becomes "/-foo", which parses to the path "/-foo" and is cut back to
    // "foo".
    modified += value;
    auto dummy = dummy_url();
    if (!dummy.ok()) return base::err(std::move(dummy).error());
    // Cleared so the parsed segments do not land after the dummy URL's existing path segment.
    dummy->path.clear();
    if (!url::basic_url_parse(modified, nullptr, *dummy, url::ParserState::PathStart).ok()) {
        return base::err(invalid("pathname", value));
    }
    std::string result = dummy->serialized_path();
    // Removes exactly the two characters of the "/-" added above.
    if (!leading_slash) result.erase(0, 2);
    return result;
}

Canonical canonicalize_opaque_pathname(std::string_view value) {
    if (value.empty()) return std::string();
    auto dummy = dummy_url();
    if (!dummy.ok()) return base::err(std::move(dummy).error());
    dummy->path.clear();
    // Marks the dummy as having an opaque path, so that the text collects in opaque_path rather
    // than being split into segments.
    dummy->has_opaque_path = true;
    dummy->opaque_path.clear();
    if (!url::basic_url_parse(value, nullptr, *dummy, url::ParserState::OpaquePath).ok()) {
        return base::err(invalid("pathname", value));
    }
    return std::move(dummy->opaque_path);
}

Canonical canonicalize_search(std::string_view value) {
    if (value.empty()) return std::string();
    auto dummy = dummy_url();
    if (!dummy.ok()) return base::err(std::move(dummy).error());
    // The query starts set and empty, so the query state has a string to accumulate the encoded
    // value into.
    dummy->query = std::string();
    if (!url::basic_url_parse(value, nullptr, *dummy, url::ParserState::Query).ok()) return base::err(invalid("search", value));
    return dummy->query.value_or(std::string());
}

Canonical canonicalize_hash(std::string_view value) {
    if (value.empty()) return std::string();
    auto dummy = dummy_url();
    if (!dummy.ok()) return base::err(std::move(dummy).error());
    // The fragment likewise starts set and empty before the fragment state appends the encoded
    // value.
    dummy->fragment = std::string();
    if (!url::basic_url_parse(value, nullptr, *dummy, url::ParserState::Fragment).ok()) {
        return base::err(invalid("hash", value));
    }
    return dummy->fragment.value_or(std::string());
}

}  // namespace support::urlpattern
