#include "lumen/acl/literal_url_matcher.hpp"

#include "grant_fixtures.hpp"
#include "lumen/acl/origin_pattern_reading.hpp"
#include "support/urlpattern/url_pattern.hpp"

#include <gtest/gtest.h>

namespace {

using lumen::acl::LiteralUrlMatcher;
namespace urlpattern = support::urlpattern;

urlpattern::UrlPattern pattern(const char* text) {
    auto parsed = lumen::acl::parse_url_pattern(text);
    if (!parsed) {
        ADD_FAILURE() << text << ": " << parsed.error().message;
        std::abort();
    }
    return std::move(parsed).value();
}

TEST(LiteralUrlMatcher, TakesPlainPatternsAndDeclinesTheRest) {
    for (const char* text : {"https://*.example.com", "https://example.com", "https://*.example.com:8443",
                             "https://example.com/app", "https://user@example.com", "lumen://localhost",
                             "https://{:sub.}+example.com"}) {
        EXPECT_TRUE(LiteralUrlMatcher::from(pattern(text))) << text;
    }
    for (const char* text : {"https://:sub.example.com", "https://(a|b).example.com", "https://example.com/app/*",
                             "https://example.com/:id", "https://ex*ample.com", "https://*.example.com/{a}?",
                             "https://{:sub.}*example.com", "https://{:sub-}+example.com", "https://{:sub.}+ex*ample.com",
                             "https://{(a|b).}+example.com"}) {
        EXPECT_FALSE(LiteralUrlMatcher::from(pattern(text))) << text;
    }
}

// Where the matcher applies it must decide exactly as the URL Pattern matcher does.
TEST(LiteralUrlMatcher, AgreesWithTheUrlPatternMatcher) {
    const char* patterns[] = {
        "https://*.example.com", "https://example.com", "https://*.example.com:8443", "https://example.com/app",
        "https://user@example.com", "http://*.example.com", "https://*example.com", "lumen://localhost",
        "https://{:sub.}+example.com", "https://{:sub.}+example.com:8443", "https://{:s.}+.example.com",
    };
    const char* urls[] = {
        "https://a.example.com/",
        "https://a.b.c.example.com:444/deep/path?q=1#frag",
        "https://.example.com/",
        "https://..example.com/",
        "https://a..b.example.com/",
        "https://a..example.com/",
        "https://.a.example.com/",
        "https://a.example.com./",
        "https://example.com/",
        "https://example.com/app",
        "https://example.com/app/",
        "https://badexample.com/",
        "https://a.example.com:8443/",
        "https://a.example.com:443/",
        "https://user@a.example.com/",
        "https://user:pw@example.com/",
        "http://a.example.com/",
        "https://a.example.com.evil.test/",
        "https://evil.test/.example.com",
        "https://evil.test/?x=.example.com",
        "https://evil.test#.example.com",
        "https://a.example.com@evil.test/",
        "https://A.EXAMPLE.COM/",
        "https://[::1]/",
        "https://10.0.0.1/",
        "lumen://localhost/index.html",
        "lumen://LOCALHOST/",
        "data:text/plain,example.com",
    };
    for (const char* text : patterns) {
        const urlpattern::UrlPattern compiled = pattern(text);
        const auto matcher = LiteralUrlMatcher::from(compiled);
        ASSERT_TRUE(matcher) << text;
        for (const char* address : urls) {
            const support::url::Url page = acl_test::url(address);
            EXPECT_EQ(matcher->matches(page), lumen::acl::url_pattern_matches(compiled, page))
                << text << " against " << address;
        }
    }
}

}  // namespace
