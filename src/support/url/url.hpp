// WHATWG URL Standard: URL records, the basic URL parser (with state override),
// the serializer and the URL API's getters and setters.
#pragma once

#include "base/result.hpp"
#include "support/url/validation_error.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace support::url {

// A host as the Standard defines it.
struct Domain { std::string ascii; };
struct Ipv4 { std::uint32_t address = 0; };
struct Ipv6 { std::array<std::uint16_t, 8> pieces{}; };
struct OpaqueHost { std::string text; };
struct EmptyHost {};
using Host = std::variant<Domain, Ipv4, Ipv6, OpaqueHost, EmptyHost>;

std::string serialize_host(const Host& host);

// Host parser; `is_opaque` is true for non-special schemes.
base::Result<Host, UrlError> parse_host(std::string_view input, bool is_opaque);

// The domain parser: UTS #46 ToASCII with the Standard's parameters, then the empty and
// forbidden-domain-code-point checks. Without `be_strict` an ASCII domain is only lowercased.
base::Result<std::string, UrlError> domain_to_ascii(std::string_view domain, bool be_strict = false);

enum class ParserState {
    None,
    SchemeStart, Scheme, NoScheme, SpecialRelativeOrAuthority, PathOrAuthority, Relative,
    RelativeSlash, SpecialAuthoritySlashes, SpecialAuthorityIgnoreSlashes, Authority, Host,
    Hostname, Port, File, FileSlash, FileHost, PathStart, Path, OpaquePath, Query, Fragment,
};

struct Url {
    std::string scheme;
    std::string username;
    std::string password;
    std::optional<Host> host;
    std::optional<std::uint16_t> port;
    // A URL has either an opaque path (a single text) or a list of segments.
    bool has_opaque_path = false;
    std::string opaque_path;
    std::vector<std::string> path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    bool is_special() const;
    bool includes_credentials() const;
    bool cannot_have_username_password_port() const;

    // Serializer (href); `exclude_fragment` drops the fragment.
    std::string serialize(bool exclude_fragment = false) const;
    std::string serialized_path() const;

    // URL API getters, as the JavaScript URL class returns them.
    std::string href() const { return serialize(); }
    std::string origin() const;  // ASCII serialization of the origin ("null" when opaque)
    std::string protocol() const;  // scheme + ":"
    std::string host_string() const;  // host[:port]
    std::string hostname() const;
    std::string port_string() const;
    std::string pathname() const;
    std::string search() const;  // "" or "?" + query
    std::string hash() const;    // "" or "#" + fragment

    // URL API setters; each follows the Standard's setter steps (ignored input leaves
    // the URL unchanged).
    bool set_href(std::string_view value);
    void set_protocol(std::string_view value);
    void set_username(std::string_view value);
    void set_password(std::string_view value);
    void set_host(std::string_view value);
    void set_hostname(std::string_view value);
    void set_port(std::string_view value);
    void set_pathname(std::string_view value);
    void set_search(std::string_view value);
    void set_hash(std::string_view value);
};

// The API's URL parser: parse `input` (UTF-8) against an optional base.
base::Result<Url, UrlError> parse_url(std::string_view input, const Url* base = nullptr);
base::Result<Url, UrlError> parse_url(std::string_view input, std::string_view base);

// The basic URL parser. With a state override it modifies `url` in place and returns
// failure or success as the Standard describes (an override that returns early without
// failure is success). With ParserState::None it parses a new URL into `url`, which is
// left as it was on failure.
base::Status<UrlError> basic_url_parse(std::string_view input, const Url* base, Url& url,
                                 ParserState state_override);

// Default port of a special scheme, if any.
std::optional<std::uint16_t> default_port(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

// Percent-encode sets of the Standard.
enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo, Component, FormUrlencoded };
// UTF-8 percent-encodes `input` (UTF-8) onto `out`; FormUrlencoded writes a space as "+".
void percent_encode_append(std::string& out, std::string_view input, EncodeSet set);
std::string percent_decode(std::string_view input);

}  // namespace support::url
