#include "updater/content_length.hpp"
#include "updater/http_headers.hpp"
#include "updater/http_status.hpp"

#include <gtest/gtest.h>

namespace updater {
namespace {

TEST(ContentLength, ReadsOnlyPlainDecimalNumbers) {
    const struct {
        std::string_view value;
        std::optional<std::uint64_t> total;
    } cases[] = {
        {"12", 12},
        {"0", 0},
        {"+12", 12},
        {"007", 7},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"-1", std::nullopt},
        {"++12", std::nullopt},
        {"+", std::nullopt},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
        {" 12", std::nullopt},
        {"1 2", std::nullopt},
        {"12\t", std::nullopt},
        {"1,2", std::nullopt},
        {std::string_view("1\x00", 2), std::nullopt},
        {"1\xc2\xb2", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_content_length(c.value), c.total) << '"' << c.value << '"';
}

// Names are RFC 9110 tokens; values refuse control bytes other than tab, and DEL.
TEST(HeaderText, NamesAreTokensAndValuesHoldNoControlBytes) {
    for (std::string_view name : {"X-Page", "accept", "a!#$%&'*+-.^_`|~9"}) EXPECT_TRUE(is_valid_header_name(name)) << name;
    for (std::string_view name : {"", "bad name", "a:b", "a\r\nX-Injected", "(a)", "a/b", "\xc3\xa4", "a\"b", "a,b"}) {
        EXPECT_FALSE(is_valid_header_name(name)) << name;
    }
    for (std::string_view value : {"", "a b", "tab\there", "\xc3\xa4 obs-text", "!~"}) {
        EXPECT_TRUE(is_valid_header_value(value)) << value;
    }
    for (std::string_view value : {std::string_view("a\r\nX-Injected: 1"), std::string_view("a\nb"), std::string_view("a\x01"),
                                   std::string_view("\x7f"), std::string_view("a\0b", 3)}) {
        EXPECT_FALSE(is_valid_header_value(value)) << value;
    }
}

TEST(ContentLength, TakesTheFirstHeaderWhateverItsCase) {
    EXPECT_EQ(announced_content_length({{"content-length", "5"}, {"Content-Length", "9"}}), 5u);
    EXPECT_EQ(announced_content_length({{"CONTENT-LENGTH", "x"}, {"Content-Length", "9"}}), std::nullopt);
    EXPECT_EQ(announced_content_length({{"Content-Type", "text/plain"}}), std::nullopt);
}

TEST(HttpStatus, WritesCodeAndReasonPhrase) {
    EXPECT_EQ(status_text(404), "404 Not Found");
    EXPECT_EQ(status_text(200), "200 OK");
    EXPECT_EQ(status_text(103), "103 Early Hints");
    EXPECT_EQ(status_text(308), "308 Permanent Redirect");
    EXPECT_EQ(status_text(413), "413 Content Too Large");
    EXPECT_EQ(status_text(418), "418 I'm a teapot");
    EXPECT_EQ(status_text(451), "451 Unavailable For Legal Reasons");
    EXPECT_EQ(status_text(511), "511 Network Authentication Required");
    EXPECT_EQ(status_text(306), "306 <unknown status code>");
    EXPECT_EQ(status_text(599), "599 <unknown status code>");
    EXPECT_EQ(status_text(299), "299 <unknown status code>");
}

}  // namespace
}  // namespace updater
