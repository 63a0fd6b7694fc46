// The shell's reserved page path: which addresses lie on it, the gate that lets only the
// shell's own admitted navigation through, the retry address, and the error page's markup.
#include "lumen/shell_pages/error_page.hpp"
#include "lumen/shell_pages/shell_page_address.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace {

TEST(ShellPageAddress, EveryAssetSchemeSpellingOfTheReservedPath) {
    // Counts as shell-page addresses: the reserved path under the lumen scheme with any host or
    // case, doubled slashes, percent-encoded underscores and dot segments. Does not count: a
    // longer first segment, the path nested under another segment, the path inside a query, and
    // any other scheme.
    const std::pair<std::string_view, bool> cases[] = {
        {"lumen://localhost/__lumen__/error.html", true},
        {"lumen://localhost/__lumen__/error.html?x#y", true},
        {"LUMEN://localhost/__lumen__/error.html", true},
        {"lumen://other.host/__lumen__/error.html", true},
        {"lumen:/__lumen__/error.html", true},
        {"lumen://localhost/__lumen__", true},
        {"lumen://localhost/__lumen__/", true},
        {"lumen://localhost/__lumen__/retry", true},
        {"lumen://localhost//__lumen__//error.html", true},
        {"lumen://localhost/%5F%5Flumen%5F%5F/error.html", true},
        {"lumen://localhost/x/../__lumen__/error.html", true},
        {"lumen://localhost/x/%2e%2e/__lumen__/error.html", true},
        {"lumen://localhost/__lumen__x/error.html", false},
        {"lumen://localhost/x/__lumen__/error.html", false},
        {"lumen://localhost/", false},
        {"lumen://localhost/index.html?/__lumen__/error.html", false},
        {"https://localhost/__lumen__/error.html", false},
        {"https://app.example/__lumen__/error.html", false},
        {"ipc://localhost/__lumen__/error.html", false},
        {"", false},
        {"not an address", false},
    };
    for (const auto& [address, expected] : cases) EXPECT_EQ(lumen::is_shell_page_address(address), expected) << address;
}

TEST(ShellPageGate, LetsOnlyTheAdmittedAddressThroughOnce) {
    lumen::ShellPageGate gate;
    // The gate allows every address off the reserved path. An address on the path is allowed only
    // when it equals the latest admitted address.
    EXPECT_FALSE(gate.allows("lumen://localhost/__lumen__/error.html")) << "nothing admitted yet";
    EXPECT_TRUE(gate.allows("https://app.example/")) << "other addresses are not the gate's";
    EXPECT_TRUE(gate.allows("lumen://localhost/index.html"));

    // admit returns the reserved page's address with a query added. That exact string is what the
    // gate lets through.
    const std::string first = gate.admit(lumen::kErrorPagePath);
    EXPECT_TRUE(first.starts_with("lumen://localhost/__lumen__/error.html?")) << first;
    EXPECT_TRUE(lumen::is_shell_page_address(first));
    EXPECT_FALSE(gate.allows("lumen://localhost/__lumen__/error.html")) << "the unmarked address";
    EXPECT_FALSE(gate.allows("lumen://localhost/__lumen__/other.html"));
    EXPECT_TRUE(gate.allows(first));
    // Allowing an address uses it up, so the same string is refused the second time.
    EXPECT_FALSE(gate.allows(first)) << "once only";

    const std::string second = gate.admit(lumen::kErrorPagePath);
    const std::string third = gate.admit(lumen::kErrorPagePath);
    EXPECT_NE(second, first);
    EXPECT_NE(third, second);
    // Each admission returns a new string. Only the latest one is allowed, so an earlier one that
    // was never used is refused.
    EXPECT_FALSE(gate.allows(second)) << "a newer admission replaces it";
    EXPECT_TRUE(gate.allows(third));
}

TEST(RetryAddress, OnlyTheErrorPagesButtonAddress) {
    // Accepted: exactly the retry path on host localhost, with or without a query or fragment.
    // Rejected: a longer or shorter last segment, a further segment, any other host or scheme, and
    // the address hidden inside another address's query.
    const std::pair<std::string_view, bool> cases[] = {
        {"lumen://localhost/__lumen__/retry", true},
        {"lumen://localhost/__lumen__/retry?", true},  // what the page's empty form sends
        {"lumen://localhost/__lumen__/retry?a=1", true},
        {"lumen://localhost/__lumen__/retry#top", true},
        {"lumen://localhost/__lumen__/retryx", false},
        {"lumen://localhost/__lumen__/retry/more", false},
        {"lumen://localhost/__lumen__/retr", false},
        {"lumen://localhost.evil/__lumen__/retry", false},
        {"lumen://other/__lumen__/retry", false},
        {"https://localhost/__lumen__/retry", false},
        {"https://app.example/?lumen://localhost/__lumen__/retry", false},
        {"", false},
    };
    for (const auto& [address, expected] : cases) EXPECT_EQ(lumen::is_retry_address(address), expected) << address;
}

// The host is the one text from outside: it is shown as text, never as markup, and cut
// when long. The page loads and runs nothing; its one way out is the retry form.
TEST(ErrorPage, ShowsTheHostAsTextAndOffersOnlyTheRetryForm) {
    // The host holds each of the five HTML special characters, and each must appear in its escaped
    // form.
    const std::string hostile = "a<b>&\"'.example";
    const std::string html = lumen::error_page_html(lumen::LoadFailed{hostile, lumen::LoadFailure::NameNotResolved});
    EXPECT_NE(html.find("a&lt;b&gt;&amp;&quot;&#39;.example"), std::string::npos);
    EXPECT_EQ(html.find(hostile), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);

    const std::string long_host(1000, 'h');
    const std::string long_page = lumen::error_page_html(lumen::LoadFailed{long_host, lumen::LoadFailure::Other});
    // A 1000-character host is cut to 255 characters followed by "…", and no run of 256 remains.
    EXPECT_NE(long_page.find(std::string(255, 'h') + "…"), std::string::npos);
    EXPECT_EQ(long_page.find(std::string(256, 'h')), std::string::npos);

    // None of the three pages has a script, a src or an href. Each has the same content security
    // policy and a GET form pointing at the retry path.
    for (const std::string& page : {html, long_page, lumen::error_page_html(lumen::PageKeptEnding{})}) {
        EXPECT_EQ(page.find("<script"), std::string::npos);
        EXPECT_NE(page.find("content=\"default-src 'none'; style-src 'unsafe-inline'\""), std::string::npos);
        EXPECT_NE(page.find("<form method=\"get\" action=\"/__lumen__/retry\">"), std::string::npos);
        EXPECT_EQ(page.find("src="), std::string::npos);
        EXPECT_EQ(page.find("href="), std::string::npos);
    }
}

}  // namespace
