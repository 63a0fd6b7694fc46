#include "support/url/url.hpp"

#include <gtest/gtest.h>

namespace support::url {
namespace {

Url parsed(std::string_view text) {
    auto url = parse_url(text);
    EXPECT_TRUE(url) << text;
    return url ? std::move(url).value() : Url{};
}

TEST(BasicUrlParseOverride, SchemeStartRefusesANonLetter) {
    Url url = parsed("http://h/");
    EXPECT_FALSE(basic_url_parse("1ttp:", nullptr, url, ParserState::SchemeStart));
    EXPECT_EQ(url.href(), "http://h/");
}

TEST(BasicUrlParseOverride, RefusedSchemeChangeIsSuccessWithoutChange) {
    Url url = parsed("http://h/");
    EXPECT_TRUE(basic_url_parse("foo:", nullptr, url, ParserState::SchemeStart));
    EXPECT_EQ(url.scheme, "http");
}

TEST(BasicUrlParseOverride, HostStopsAtThePathAndKeepsIt) {
    Url url = parsed("http://h/keep?q");
    EXPECT_TRUE(basic_url_parse("example.org/ignored?x", nullptr, url, ParserState::Host));
    EXPECT_EQ(url.href(), "http://example.org/keep?q");
}

TEST(BasicUrlParseOverride, HostnameFailsOnAPort) {
    Url url = parsed("http://h/");
    EXPECT_FALSE(basic_url_parse("example.org:81", nullptr, url, ParserState::Hostname));
    EXPECT_EQ(url.href(), "http://h/");
}

TEST(BasicUrlParseOverride, FileHostTakesNoDriveLetter) {
    Url url = parsed("file:///p");
    EXPECT_FALSE(basic_url_parse("C:", nullptr, url, ParserState::Host));
    EXPECT_EQ(url.href(), "file:///p");
}

TEST(BasicUrlParseOverride, PortNeedsADigit) {
    Url url = parsed("http://h/");
    EXPECT_FALSE(basic_url_parse("x1", nullptr, url, ParserState::Port));
    EXPECT_FALSE(url.port);
    EXPECT_TRUE(basic_url_parse("81x", nullptr, url, ParserState::Port));
    EXPECT_EQ(url.port, 81);
}

TEST(BasicUrlParseOverride, PathStartAppendsToTheExistingPath) {
    Url url = parsed("http://h/a");
    EXPECT_TRUE(basic_url_parse("b/c?d", nullptr, url, ParserState::PathStart));
    EXPECT_EQ(url.href(), "http://h/a/b/c%3Fd");
}

TEST(BasicUrlParseOverride, QueryAndFragmentKeepTheirDelimitersAsData) {
    Url url = parsed("http://h/");
    url.query.emplace();
    EXPECT_TRUE(basic_url_parse("a#b\tc", nullptr, url, ParserState::Query));
    url.fragment.emplace();
    EXPECT_TRUE(basic_url_parse(" #x", nullptr, url, ParserState::Fragment));
    EXPECT_EQ(url.href(), "http://h/?a%23bc#%20#x");
}

TEST(BasicUrlParseOverride, WithoutOverrideTheUrlIsReplacedAndInputTrimmed) {
    Url url = parsed("foo://old/path?q#f");
    EXPECT_TRUE(basic_url_parse(" \x01http://h/ \x1f", nullptr, url, ParserState::None));
    EXPECT_EQ(url.href(), "http://h/");
}

TEST(BasicUrlParseOverride, WithoutOverrideAFailureLeavesTheUrl) {
    Url url = parsed("http://h/p");
    EXPECT_FALSE(basic_url_parse("http://exa mple/", nullptr, url, ParserState::None));
    EXPECT_EQ(url.href(), "http://h/p");
}

TEST(BasicUrlParseOverride, WithoutOverrideTheUrlMayBeItsOwnBase) {
    Url url = parsed("http://h/a/b");
    EXPECT_TRUE(basic_url_parse("../c", &url, url, ParserState::None));
    EXPECT_EQ(url.href(), "http://h/c");
}

}  // namespace
}  // namespace support::url
