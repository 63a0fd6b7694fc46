// Parses arbitrary bytes as a URL, alone and against a base, and checks that every result
// and every setter's result is ASCII and reads back to the same href.
#include "support/url/url.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using support::url::Url;

constexpr std::string_view kBases[] = {
    "http://user:pass@example.com:8080/a/b/c?q=1#frag",
    "file:///C:/dir/file.txt",
    "file://host/share/x",
    "foo://opaque.host/p/q",
    "foo:/rooted/path",
    "mailto:someone@example.com",
    "https://[::1]/",
    "ws://127.0.0.1/",
};

[[noreturn]] void fail(const char* what, const std::string& href) {
    std::fprintf(stderr, "%s: %s\n", what, href.c_str());
    std::abort();
}

std::string ascii_href(const Url& url) {
    std::string href = url.href();
    for (const char c : href) {
        if (static_cast<unsigned char>(c) >= 0x80) fail("non-ASCII href", href);
    }
    return href;
}

void check(const Url& url) {
    const std::string href = ascii_href(url);
    const auto reparsed = support::url::parse_url(href);
    if (!reparsed) fail("href does not parse", href);
    if (reparsed->href() != href) fail("href changes when parsed again", href);
    // The getters must not trip over anything the parser built.
    (void)url.origin();
    (void)url.protocol();
    (void)url.host_string();
    (void)url.hostname();
    (void)url.port_string();
    (void)url.pathname();
    (void)url.search();
    (void)url.hash();
}

void exercise_setters(const Url& url, std::string_view value) {
    using Setter = void (Url::*)(std::string_view);
    constexpr Setter kSetters[] = {
        &Url::set_protocol, &Url::set_username, &Url::set_password, &Url::set_host, &Url::set_hostname,
        &Url::set_port,     &Url::set_pathname, &Url::set_search,   &Url::set_hash,
    };
    for (const Setter setter : kSetters) {
        Url copy = url;
        (copy.*setter)(value);
        check(copy);
    }
}

// Overrides beyond the setters' have no defined result; they must merely be safe.
void exercise_any_override(const Url& url, const Url* base, std::string_view value, std::uint8_t choice) {
    constexpr auto kLastState = static_cast<int>(support::url::ParserState::Fragment);
    const auto state = static_cast<support::url::ParserState>(choice % (kLastState + 1));
    Url copy = url;
    (void)support::url::basic_url_parse(value, choice & 0x80 ? base : nullptr, copy, state);
    (void)ascii_href(copy);
}

void parse_and_check(std::string_view input, const Url* base, std::string_view setter_value) {
    const auto url = support::url::parse_url(input, base);
    if (!url) return;
    check(*url);
    exercise_setters(*url, setter_value);
    if (!setter_value.empty()) {
        exercise_any_override(*url, base, setter_value.substr(1), static_cast<std::uint8_t>(setter_value[0]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    parse_and_check(bytes, nullptr, bytes);

    if (size == 0) return 0;
    const auto base = support::url::parse_url(kBases[data[0] % std::size(kBases)]);
    if (!base) std::abort();
    parse_and_check(bytes.substr(1), &*base, bytes.substr(1));

    // Text before the first NUL is the base, the rest the input.
    const std::size_t split = bytes.find('\0');
    if (split != std::string_view::npos) {
        const auto own_base = support::url::parse_url(bytes.substr(0, split));
        if (own_base) parse_and_check(bytes.substr(split + 1), &*own_base, bytes.substr(0, split));
    }
    return 0;
}
