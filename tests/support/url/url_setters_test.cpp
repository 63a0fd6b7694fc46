#include "support/url/url.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace support::url {
namespace {

using Setter = void (Url::*)(std::string_view);

struct SetterCase {
    const char* href;
    Setter setter;
    const char* value;
    const char* expected_href;
};

std::ostream& operator<<(std::ostream& os, const SetterCase& c) {
    return os << c.href << " <- \"" << c.value << "\"";
}

class UrlSetterTest : public ::testing::TestWithParam<SetterCase> {};

TEST_P(UrlSetterTest, GivesTheStandardsHref) {
    const SetterCase& c = GetParam();
    auto url = parse_url(c.href);
    ASSERT_TRUE(url) << c.href;
    ((*url).*c.setter)(c.value);
    EXPECT_EQ(url->href(), c.expected_href);
    // Whatever a setter leaves must survive a serialize-parse round trip.
    const auto reparsed = parse_url(url->href());
    ASSERT_TRUE(reparsed);
    EXPECT_EQ(reparsed->href(), url->href());
}

INSTANTIATE_TEST_SUITE_P(Protocol, UrlSetterTest, ::testing::Values(
    SetterCase{"http://example.com/", &Url::set_protocol, "HTTPS", "https://example.com/"},
    SetterCase{"http://example.com/", &Url::set_protocol, "wss:ignored", "wss://example.com/"},
    SetterCase{"https://example.com:80/", &Url::set_protocol, "http", "http://example.com/"},
    SetterCase{"http://example.com/", &Url::set_protocol, "foo", "http://example.com/"},
    SetterCase{"foo://example.com/", &Url::set_protocol, "http", "foo://example.com/"},
    SetterCase{"foo://example.com/", &Url::set_protocol, "bar", "bar://example.com/"},
    SetterCase{"http://user@example.com/", &Url::set_protocol, "file", "http://user@example.com/"},
    SetterCase{"http://example.com:8080/", &Url::set_protocol, "file", "http://example.com:8080/"},
    SetterCase{"file:///tmp", &Url::set_protocol, "http", "file:///tmp"},
    SetterCase{"http://example.com/", &Url::set_protocol, "ht tp", "http://example.com/"},
    SetterCase{"http://example.com/", &Url::set_protocol, "1http", "http://example.com/"}));

INSTANTIATE_TEST_SUITE_P(Credentials, UrlSetterTest, ::testing::Values(
    SetterCase{"http://example.com/", &Url::set_username, "us er@:", "http://us%20er%40%3A@example.com/"},
    SetterCase{"http://u:p@example.com/", &Url::set_password, "", "http://u@example.com/"},
    SetterCase{"http://example.com/", &Url::set_password, "p/w", "http://:p%2Fw@example.com/"},
    SetterCase{"file://host/tmp", &Url::set_username, "x", "file://host/tmp"},
    SetterCase{"foo:///p", &Url::set_password, "x", "foo:///p"},
    SetterCase{"mailto:a@b", &Url::set_username, "x", "mailto:a@b"}));

INSTANTIATE_TEST_SUITE_P(Host, UrlSetterTest, ::testing::Values(
    SetterCase{"http://example.com/p", &Url::set_host, "other.org:81", "http://other.org:81/p"},
    SetterCase{"http://example.com:8080/p", &Url::set_host, "other.org", "http://other.org:8080/p"},
    SetterCase{"http://example.com:8080/p", &Url::set_host, "h:65536", "http://h:8080/p"},
    SetterCase{"http://example.com/", &Url::set_host, "EXAMPLE.org/path?q", "http://example.org/"},
    SetterCase{"http://example.com/", &Url::set_host, "", "http://example.com/"},
    SetterCase{"http://example.com/", &Url::set_host, "ex ample", "http://example.com/"},
    SetterCase{"foo://example.com/", &Url::set_host, "", "foo:///"},
    SetterCase{"foo://u@example.com/", &Url::set_host, "", "foo://u@example.com/"},
    SetterCase{"file://host/p", &Url::set_host, "localhost", "file:///p"},
    SetterCase{"http://example.com/", &Url::set_hostname, "other.org:81", "http://example.com/"},
    SetterCase{"http://example.com:81/", &Url::set_hostname, "[::1]", "http://[::1]:81/"},
    SetterCase{"mailto:a@b", &Url::set_hostname, "example.com", "mailto:a@b"}));

INSTANTIATE_TEST_SUITE_P(Port, UrlSetterTest, ::testing::Values(
    SetterCase{"http://example.com/", &Url::set_port, "8080", "http://example.com:8080/"},
    SetterCase{"http://example.com:8080/", &Url::set_port, "", "http://example.com/"},
    SetterCase{"http://example.com:8080/", &Url::set_port, "80", "http://example.com/"},
    SetterCase{"foo://example.com/", &Url::set_port, "80", "foo://example.com:80/"},
    SetterCase{"http://example.com/", &Url::set_port, "12ab", "http://example.com:12/"},
    SetterCase{"http://example.com/", &Url::set_port, "ab", "http://example.com/"},
    SetterCase{"http://example.com/", &Url::set_port, "65536", "http://example.com/"},
    SetterCase{"file://host/", &Url::set_port, "81", "file://host/"}));

INSTANTIATE_TEST_SUITE_P(Pathname, UrlSetterTest, ::testing::Values(
    SetterCase{"http://h/a/b", &Url::set_pathname, "c d?e#f", "http://h/c%20d%3Fe%23f"},
    SetterCase{"http://h/", &Url::set_pathname, "/x/./y/../z", "http://h/x/z"},
    SetterCase{"http://h/", &Url::set_pathname, "a\\b", "http://h/a/b"},
    SetterCase{"foo://h/", &Url::set_pathname, "a\\b", "foo://h/a\\b"},
    SetterCase{"http://h/a", &Url::set_pathname, "", "http://h/"},
    SetterCase{"foo://h/a", &Url::set_pathname, "", "foo://h"},
    SetterCase{"foo:/a", &Url::set_pathname, "", "foo:/"},
    SetterCase{"foo:/a", &Url::set_pathname, "//p", "foo:/.//p"},
    SetterCase{"mailto:a@b", &Url::set_pathname, "x", "mailto:a@b"}));

INSTANTIATE_TEST_SUITE_P(SearchAndHash, UrlSetterTest, ::testing::Values(
    SetterCase{"http://h/p?x#f", &Url::set_search, "", "http://h/p#f"},
    SetterCase{"http://h/p", &Url::set_search, "?a b'#", "http://h/p?a%20b%27%23"},
    SetterCase{"foo://h/p", &Url::set_search, "a'b", "foo://h/p?a'b"},
    SetterCase{"http://h/p", &Url::set_search, "?", "http://h/p?"},
    SetterCase{"http://h/p#f", &Url::set_hash, "", "http://h/p"},
    SetterCase{"http://h/p", &Url::set_hash, "#a b`#", "http://h/p#a%20b%60#"},
    SetterCase{"mailto:a@b", &Url::set_hash, "x", "mailto:a@b#x"},
    SetterCase{"foo:a ?q", &Url::set_search, "", "foo:a%20"}));

TEST(UrlSetter, SearchAndHashGettersHideEmptyComponents) {
    auto url = parse_url("http://h/p?#");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->href(), "http://h/p?#");
    EXPECT_EQ(url->search(), "");
    EXPECT_EQ(url->hash(), "");
}

TEST(UrlSetter, HrefReplacesTheUrlOnlyWhenTheValueParses) {
    auto url = parse_url("http://h/p");
    ASSERT_TRUE(url);
    EXPECT_FALSE(url->set_href("relative/only"));
    EXPECT_EQ(url->href(), "http://h/p");
    EXPECT_TRUE(url->set_href("foo:bar"));
    EXPECT_EQ(url->href(), "foo:bar");
    EXPECT_TRUE(url->has_opaque_path);
}

}  // namespace
}  // namespace support::url
