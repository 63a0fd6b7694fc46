// The grant table's origin patterns: parse_url_pattern's reading of a constructor string
// and url_pattern_matches on parsed page URLs.
#include "allocation_counter.hpp"
#include "support/url/url.hpp"
#include "lumen/acl/origin_pattern_reading.hpp"
#include "support/urlpattern/url_pattern.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

using support::urlpattern::Component;
using lumen::acl::parse_url_pattern;
using lumen::acl::url_pattern_matches;
using support::urlpattern::UrlPattern;

// The shape of the program's grant pattern: one or more non-empty labels, each with a dot, then the domain.
constexpr const char* kGrantPattern = "https://{:subdomain.}+example.com";

const UrlPattern& grant_pattern() {
    static const UrlPattern pattern = [] {
        auto parsed = parse_url_pattern(kGrantPattern);
        if (!parsed.ok()) std::abort();
        return std::move(parsed).value();
    }();
    return pattern;
}

bool granted(const UrlPattern& pattern, const std::string& page_url) {
    auto url = support::url::parse_url(page_url);
    EXPECT_TRUE(url.ok()) << page_url;
    return url.ok() && url_pattern_matches(pattern, *url);
}

struct PageCase {
    const char* url;
    bool granted;
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.url; }

class GrantPatternPages : public testing::TestWithParam<PageCase> {};

TEST_P(GrantPatternPages, GrantsExactlyTheHttpsSubDomains) {
    EXPECT_EQ(granted(grant_pattern(), GetParam().url), GetParam().granted) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(Table, GrantPatternPages, testing::Values(
    // Any sub-domain depth, port, path, query, fragment and user info.
    PageCase{"https://app.example.com/", true}, PageCase{"https://a.b.c.example.com/", true},
    PageCase{"https://app.example.com:8443/", true}, PageCase{"https://app.example.com:443/", true},
    PageCase{"https://app.example.com/some/path?q=1&r=2#part", true}, PageCase{"https://user:pw@app.example.com/", true},
    PageCase{"https://APP.Example.COM/", true},
    // Empty labels.
    PageCase{"https://.example.com/", false}, PageCase{"https://..example.com/", false},
    PageCase{"https://a..example.com/", false}, PageCase{"https://.a.example.com/", false},
    PageCase{"https://a..b.example.com/", false},
    // The apex domain, other schemes, and look-alikes that carry the domain elsewhere.
    PageCase{"https://example.com/", false}, PageCase{"http://app.example.com/", false},
    PageCase{"wss://app.example.com/", false}, PageCase{"https://example.com.evil.example/", false},
    PageCase{"https://evil.example/.example.com", false}, PageCase{"https://evil.example/?x=.example.com", false},
    PageCase{"https://a.example.com@evil.example/", false}, PageCase{"https://evil.example#.example.com", false},
    PageCase{"https://appexample.com/", false}, PageCase{"https://app.example.com.evil.example/", false}));

TEST(OriginPatternReading, AbsentOrEmptyComponentsBecomeWildcards) {
    const UrlPattern& pattern = grant_pattern();
    EXPECT_EQ(pattern.pattern_string(Component::Protocol), "https");
    EXPECT_EQ(pattern.pattern_string(Component::Hostname), "{:subdomain.}+example.com");
    for (const Component component : {Component::Username, Component::Password, Component::Port, Component::Pathname,
                                      Component::Search, Component::Hash}) {
        EXPECT_EQ(pattern.pattern_string(component), "*") << static_cast<int>(component);
    }
    for (const char* text : {"https://*.example.com/", "https://*.example.com?", "https://*.example.com#",
                             "https://*.example.com/?#"}) {
        auto read = parse_url_pattern(text);
        ASSERT_TRUE(read.ok()) << text << ": " << read.error().message;
        EXPECT_EQ(read->pattern_string(Component::Pathname), "*") << text;
        EXPECT_EQ(read->pattern_string(Component::Search), "*") << text;
        EXPECT_EQ(read->pattern_string(Component::Hash), "*") << text;
    }
}

TEST(OriginPatternReading, GivenComponentsAreKept) {
    auto read = parse_url_pattern("https://*.example.com:8443/app/index?mode=full#top");
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read->pattern_string(Component::Port), "8443");
    EXPECT_EQ(read->pattern_string(Component::Pathname), "/app/index");
    EXPECT_EQ(read->pattern_string(Component::Search), "mode=full");
    EXPECT_EQ(read->pattern_string(Component::Hash), "top");
    EXPECT_TRUE(granted(*read, "https://a.example.com:8443/app/index?mode=full#top"));
    EXPECT_FALSE(granted(*read, "https://a.example.com/app/index?mode=full#top"));
    EXPECT_FALSE(granted(*read, "https://a.example.com:8443/other?mode=full#top"));
}

TEST(OriginPatternReading, AGivenDefaultPortMeansTheDefaultPortOnly) {
    auto read = parse_url_pattern("https://*.example.com:443");
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read->pattern_string(Component::Port), "");
    EXPECT_TRUE(granted(*read, "https://a.example.com/"));
    EXPECT_FALSE(granted(*read, "https://a.example.com:8443/"));
}

TEST(OriginPatternReading, DiffersFromTheStandardConstructorOnlyInTheUnnamedPort) {
    auto standard = UrlPattern::create(kGrantPattern);
    ASSERT_TRUE(standard.ok());
    EXPECT_EQ(standard->pattern_string(Component::Port), "");
    EXPECT_FALSE(granted(*standard, "https://a.example.com:8443/"));
    EXPECT_TRUE(granted(grant_pattern(), "https://a.example.com:8443/"));
}

TEST(OriginPatternReading, RejectsTextThatIsNoAbsolutePattern) {
    for (const char* text : {"*.example.com", "/app/*", "https://*.exa mple.com", "https://(", "https://*.example.com:99999",
                             "https://*.example.com/(\\m)", ""}) {
        EXPECT_FALSE(parse_url_pattern(text).ok()) << text;
    }
}

TEST(OriginPatternMatching, CopiesShareTheCompiledPattern) {
    const UrlPattern copy = grant_pattern();
    EXPECT_TRUE(granted(copy, "https://app.example.com/"));
    EXPECT_FALSE(granted(copy, "https://example.com/"));
}

TEST(OriginPatternMatching, MatchingAParsedUrlDoesNotAllocate) {
    auto sub_domain = support::url::parse_url("https://user@app.example.com:8443/a/b/c?q=1#f");
    auto apex = support::url::parse_url("https://example.com/a/b/c");
    ASSERT_TRUE(sub_domain.ok() && apex.ok());
    ASSERT_TRUE(url_pattern_matches(grant_pattern(), *sub_domain));  // sets up this thread's buffers
    int allocations = 0;
    bool matched = false;
    bool refused = true;
    {
        const AllocationCounter counter;
        matched = url_pattern_matches(grant_pattern(), *sub_domain);
        refused = url_pattern_matches(grant_pattern(), *apex);
        allocations = counter.count();
    }
    EXPECT_TRUE(matched);
    EXPECT_FALSE(refused);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
