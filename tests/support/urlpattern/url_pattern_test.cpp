// UrlPattern beyond the conformance data: bounded matching, sharing between threads, and
// inputs that are not well-formed.
#include "support/url/url.hpp"
#include "support/urlpattern/url_pattern.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using support::urlpattern::Component;
using support::urlpattern::UrlPattern;
using support::urlpattern::UrlPatternInit;

UrlPattern pathname_pattern(const std::string& pathname) {
    UrlPatternInit init;
    init.pathname = pathname;
    auto pattern = UrlPattern::create(init);
    EXPECT_TRUE(pattern.ok()) << pathname << ": " << pattern.error().message;
    return std::move(pattern).value();
}

UrlPatternInit path(const std::string& pathname) {
    UrlPatternInit init;
    init.pathname = pathname;
    return init;
}

TEST(UrlPatternLimits, CatastrophicBacktrackingEndsAsNoMatch) {
    const UrlPattern pattern = pathname_pattern("/((?:a|aa)+(?:x|y))");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(pattern.test(path("/" + std::string(60, 'a') + "z")));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(pattern.test(path("/" + std::string(60, 'a') + "x")));
}

TEST(UrlPatternLimits, LongInputsNeitherOverflowTheStackNorFail) {
    std::string segments;
    for (int i = 0; i < 10000; ++i) segments += "/segment";
    EXPECT_TRUE(pathname_pattern("/:rest+").test(path(segments)));
    EXPECT_TRUE(pathname_pattern("/(a*)*b").test(path("/" + std::string(100000, 'a') + "b")));
}

TEST(UrlPatternThreads, OnePatternServesManyThreadsAtOnce) {
    auto created = UrlPattern::create("https://*.example.com/items/:id(\\d+)");
    ASSERT_TRUE(created.ok()) << created.error().message;
    const UrlPattern pattern = std::move(created).value();
    const auto granted = support::url::parse_url("https://a.example.com/items/42");
    const auto refused = support::url::parse_url("https://a.example.com/items/4x2");
    ASSERT_TRUE(granted.ok() && refused.ok());
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                if (!pattern.test(*granted) || pattern.test(*refused)) ++wrong;
                const auto result = pattern.exec("https://b.example.com/items/7");
                if (!result || (*result)[Component::Pathname].groups.at("id") != "7") ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(UrlPatternInput, IllFormedUtf8ReadsAsReplacementCharacters) {
    const UrlPattern pattern = pathname_pattern("/caf\xFF");
    EXPECT_EQ(pattern.pattern_string(Component::Pathname), "/caf%EF%BF%BD");
    EXPECT_TRUE(pattern.test(path("/caf\xFF")));
    EXPECT_TRUE(pattern.test("https://example.com/caf\xFF"));
    // One U+FFFD for the truncated sequence, as the URL parser reads it too.
    const UrlPattern truncated = pathname_pattern("/a\xE2\x82" "b");
    EXPECT_EQ(truncated.pattern_string(Component::Pathname), "/a%EF%BF%BDb");
    EXPECT_TRUE(truncated.test("https://example.com/a\xE2\x82" "b"));
}

TEST(UrlPatternInput, AUrlThatDoesNotParseIsNoMatch) {
    const UrlPattern pattern = pathname_pattern("*");
    EXPECT_FALSE(pattern.test("not a url"));
    EXPECT_FALSE(pattern.test("relative/path", "not|a|base"));
    EXPECT_FALSE(pattern.exec("https://exa mple.com/"));
    EXPECT_TRUE(pattern.test("relative/path", "https://example.com/"));
}

}  // namespace
