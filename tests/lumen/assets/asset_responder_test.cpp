// What the asset scheme answers: key forming, the candidate order with its fallback to
// the page, MIME types, 404, and the configured policy with the page's hashes.
#include "lumen/assets/asset_key.hpp"
#include "lumen/assets/asset_mime_type.hpp"
#include "lumen/assets/asset_responder.hpp"
#include "lumen/assets/asset_table_fixture.hpp"
#include "lumen/page_recovery.hpp"

#include <gtest/gtest.h>

namespace {

using fixtures::FixtureTable;
using fixtures::text_of;
using lumen::AssetResponder;
using lumen::CspHashEntry;
using lumen::CspHashKind;

TEST(AssetKey, FormsALeadingSlashAndNoTrailingOne) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"index.html", "/index.html"}, {"/index.html", "/index.html"}, {"", "/"},
        {"/", "/"},                    {"//", "/"},                    {"/assets/", "/assets"},
        {"a//b", "/a/b"},              {"/a/b/c.js", "/a/b/c.js"},     {"/Index.HTML", "/Index.HTML"},
    };
    for (const auto& [requested, key] : cases) EXPECT_EQ(lumen::asset_key(requested), key) << requested;
}

TEST(AssetKey, CandidatesInOrderEndWithThePage) {
    using Candidates = std::array<std::string, 4>;
    EXPECT_EQ(lumen::asset_key_candidates("docs"), (Candidates{"/docs", "/docs.html", "/docs/index.html", "/index.html"}));
    EXPECT_EQ(lumen::asset_key_candidates("/docs/"),
              (Candidates{"/docs", "/docs/.html", "/docs/index.html", "/index.html"}));
    EXPECT_EQ(lumen::asset_key_candidates("/"), (Candidates{"/", "/.html", "/index.html", "/index.html"}));
}

TEST(AssetMimeType, ByTheKeysExtension) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/index.html", "text/html"},
        {"/assets/index-B3.js", "text/javascript"},
        {"/assets/index-B3.css", "text/css"},
        {"/vite.svg", "image/svg+xml"},
        {"/icons/32x32.PNG", "image/png"},
        {"/font.woff2", "font/woff2"},
        {"/data.json", "application/json"},
        {"/README", "application/octet-stream"},
        {"/v1.2/README", "application/octet-stream"},
        {"/archive.xyz", "application/octet-stream"},
    };
    for (const auto& [key, type] : cases) EXPECT_EQ(lumen::asset_mime_type(key), type) << key;
}

const std::vector<fixtures::FixtureFile> kSite = {
    {"/index.html", "<p>home</p>"},
    {"/about.html", "<p>about</p>"},
    {"/docs/index.html", "<p>docs</p>"},
    {"/assets/app.js", "console.log(1);"},
    {"/assets/site.css", "p{}"},
};

TEST(AssetResponder, ServesTheFirstCandidateThatExists) {
    FixtureTable fixture(kSite);
    const AssetResponder responder(fixture.table(), std::nullopt);
    struct Case {
        std::string_view requested;
        std::string_view body;
        std::string_view mime_type;
    };
    const Case cases[] = {
        {"/", "<p>home</p>", "text/html"},
        {"", "<p>home</p>", "text/html"},
        {"/about", "<p>about</p>", "text/html"},
        {"/docs/", "<p>docs</p>", "text/html"},
        {"docs", "<p>docs</p>", "text/html"},
        {"/assets/app.js", "console.log(1);", "text/javascript"},
        {"/assets/site.css", "p{}", "text/css"},
        {"/assets/missing.png", "<p>home</p>", "text/html"},  // the page stands in for what is missing
    };
    for (const Case& c : cases) {
        const auto response = responder.respond(c.requested);
        EXPECT_EQ(response.status, 200) << c.requested;
        EXPECT_EQ(text_of(response.body), c.body) << c.requested;
        EXPECT_EQ(response.mime_type, c.mime_type) << c.requested;
        EXPECT_FALSE(response.content_security_policy) << "no policy configured";
    }
}

TEST(AssetResponder, NotFoundWhenNoCandidateExists) {
    FixtureTable without_page(std::vector<fixtures::FixtureFile>{{"/assets/app.js", "x"}});
    for (std::string_view requested : {"/", "/missing.js", "/assets/app"}) {
        const auto response = AssetResponder(without_page.table(), std::nullopt).respond(requested);
        EXPECT_EQ(response.status, 404) << requested;
        EXPECT_TRUE(response.body.empty()) << requested;
    }
    EXPECT_EQ(AssetResponder(nullptr, std::nullopt).respond("/").status, 404);
}

TEST(AssetResponder, AConfiguredPolicyCarriesThePageHashes) {
    const CspHashEntry script{CspHashKind::Script, "'sha256-script'"};
    const CspHashEntry style{CspHashKind::Style, "'sha256-style'"};
    FixtureTable fixture(kSite, {script}, {{"/about.html", {style}}});
    struct Case {
        const char* what;
        lumen::ContentPolicy policy;
        std::string_view requested;
        std::optional<std::string> header;
    };
    using Directives = std::map<std::string, std::vector<std::string>>;
    const Case cases[] = {
        {"text form, directives kept in order", std::string("script-src 'self';  default-src 'none'"), "/",
         "script-src 'self' 'sha256-script'; default-src 'none'"},
        {"a directive that is missing is added", std::string("default-src 'self'"), "/about",
         "default-src 'self'; script-src 'sha256-script'; style-src 'sha256-style'"},
        {"directive form", Directives{{"img-src", {"'self'", "data:"}}, {"script-src", {"'self'"}}}, "/index.html",
         "img-src 'self' data:; script-src 'self' 'sha256-script'"},
        {"only pages carry the policy", std::string("default-src 'self'"), "/assets/app.js", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto response = AssetResponder(fixture.table(), c.policy).respond(c.requested);
        EXPECT_EQ(response.status, 200) << c.what;
        EXPECT_EQ(response.content_security_policy, c.header) << c.what;
    }
}

// The shell's reserved path is its own: nothing under it is served, not the front end's
// file at that path nor its page fallback; its neighbours are ordinary asset requests.
TEST(AssetResponder, ServesNothingUnderTheShellsReservedPath) {
    FixtureTable shadowing(
        std::vector<fixtures::FixtureFile>{{"/index.html", "<p>home</p>"}, {"/__lumen__/error.html", "<script>x()</script>"}});
    const AssetResponder with_table(shadowing.table(), std::nullopt);
    for (std::string_view requested : {"/__lumen__/error.html", "__lumen__/error.html", "/__lumen__//error.html/",
                                       "/__lumen__", "/__lumen__/", "/__lumen__/retry", "/__lumen__/other"}) {
        const auto response = with_table.respond(requested);
        EXPECT_EQ(response.status, 404) << requested;
        EXPECT_TRUE(response.body.empty()) << requested;
    }
    for (std::string_view requested : {"/__lumen__x/error.html", "/x/__lumen__/error.html", "/__lumen"}) {
        EXPECT_EQ(text_of(with_table.respond(requested).body), "<p>home</p>") << requested;
    }
}

}  // namespace
