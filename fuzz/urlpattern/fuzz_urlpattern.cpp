// Input: a pattern, a line feed, then a URL. The pattern is compiled as a constructor
// string (alone and against a base URL), as a path name pattern, and as an origin pattern;
// each compiled pattern is matched against the URL.
#include "support/url/url.hpp"
#include "lumen/acl/origin_pattern_reading.hpp"
#include "support/urlpattern/url_pattern.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using support::urlpattern::Component;
using support::urlpattern::UrlPattern;
using support::urlpattern::UrlPatternInit;

void exercise(const UrlPattern& pattern, std::string_view url_text, const support::url::Url* url) {
    const bool tested = pattern.test(url_text);
    const auto result = pattern.exec(url_text);
    if (tested != result.has_value()) __builtin_trap();
    (void)pattern.test(url_text, "https://example.com/base/");
    if (url != nullptr && pattern.test(*url) != tested) __builtin_trap();
    UrlPatternInit input;
    input.pathname = url_text;
    (void)pattern.exec(input);
    for (int c = 0; c < support::urlpattern::kComponentCount; ++c) (void)pattern.pattern_string(static_cast<Component>(c));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    const std::string_view pattern_text = input.substr(0, split);
    const std::string_view url_text = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    auto parsed_url = support::url::parse_url(url_text);
    const support::url::Url* url = parsed_url.ok() ? &parsed_url.value() : nullptr;

    if (auto pattern = UrlPattern::create(pattern_text); pattern.ok()) exercise(*pattern, url_text, url);
    if (auto pattern = UrlPattern::create(pattern_text, "https://example.com/"); pattern.ok()) {
        exercise(*pattern, url_text, url);
    }
    UrlPatternInit init;
    init.pathname = pattern_text;
    if (auto pattern = UrlPattern::create(init, {.ignore_case = size % 2 == 0}); pattern.ok()) {
        exercise(*pattern, url_text, url);
    }
    if (auto origin = lumen::acl::parse_url_pattern(pattern_text); origin.ok() && url != nullptr) {
        (void)lumen::acl::url_pattern_matches(*origin, *url);
    }
    return 0;
}
