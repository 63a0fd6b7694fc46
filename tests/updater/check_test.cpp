/*
 * Runs check_for_update against loopback servers and fake ports and checks how it walks its
 * endpoints in order. A refused connection, a failed TLS handshake, a timeout before the response
 * head, a closed proxy tunnel or a failing status moves on to the next endpoint. A 204 ends with
 * no update, and an unreadable body, a bad URL or a bad proxy ends the check at once with an
 * error. A manifest error is kept, and returned only if no later endpoint gives a manifest. The
 * helpers build route descriptions for the server and a client with short time limits, so the
 * stall cases finish quickly.
 */
#include "updater/check.hpp"
#include "updater/loopback_server.hpp"
#include "updater/user_agent.hpp"

#include <gtest/gtest.h>

namespace updater {
namespace {

using nlohmann::json;
using updater_test::LoopbackServer;
using updater_test::RefusingPort;
using updater_test::SilentPort;
using updater_test::Transport;
using updater_test::TunnelClosingProxy;

// Builds a manifest with one windows-x86_64 platform entry; only the version varies between
// callers.
json manifest(std::string_view version) {
    return {{"version", version},
            {"notes", "Release notes"},
            {"pub_date", "2024-05-01T10:20:30Z"},
            {"platforms",
             {{"windows-x86_64", {{"url", "https://dl.example/Mirelune-setup.exe"}, {"signature", "c2lnbmF0dXJl"}}}}}};
}

// Wraps a body as a route that answers with the dumped JSON and a JSON Content-Type. It sets no
// status, and the tests that use it expect a successful answer.
json serving(const json& body) { return {{"body", body.dump()}, {"headers", {{"Content-Type", "application/json"}}}}; }

// Limits short enough for the stall tests.
constexpr HttpTimeLimits kShortLimits{std::chrono::milliseconds(1000), std::chrono::seconds(2),
                                      std::chrono::milliseconds(6000)};

// Each endpoint string must parse as a URL, and the version must parse as semver, because both are
// unwrapped with value(). The target stays unset unless given, so the client picks its default.
// The client always gets pubkey "k", installer argument "/NCRC", the executable path
// /opt/mirelune/mirelune and kShortLimits, and dangerous_insecure_transport_protocol is turned on.
UpdateClient client_for(const std::vector<std::string>& endpoints, std::string_view version = "0.1.0",
                        std::optional<std::string> target = std::nullopt) {
    UpdateClientBuilder builder;
    for (const std::string& endpoint : endpoints)
        builder.settings.endpoints.push_back(support::url::parse_url(endpoint).value());
    builder.settings.pubkey = "k";
    builder.settings.dangerous_insecure_transport_protocol = true;
    builder.settings.windows.installer_args = {"/NCRC"};
    builder.app_name = "Mirelune";
    builder.current_version = support::semver::parse_version(version).value();
    builder.process_args = {"/opt/mirelune/mirelune"};
    builder.executable_path = "/opt/mirelune/mirelune";
    builder.target = std::move(target);
    builder.time_limits = kShortLimits;
    return build_update_client(std::move(builder)).value();
}

// Records a failure with the error's diagnostic when the check failed, and then returns nullopt so
// callers can go on.
std::optional<PendingUpdate> expect_success(const base::Result<std::optional<PendingUpdate>, UpdateError>& result) {
    EXPECT_TRUE(result) << (result ? "" : result.error().diagnostic());
    return result ? *result : std::nullopt;
}

// When the check unexpectedly succeeded, EXPECT_FALSE has already recorded the failure. An
// EmptyEndpoints error is then returned so that callers still have an UpdateError to compare.
UpdateError expect_failure(const base::Result<std::optional<PendingUpdate>, UpdateError>& result) {
    EXPECT_FALSE(result);
    return result ? UpdateError(UpdateErrorKind::EmptyEndpoints) : result.error();
}

// Every test gets a fresh loopback server and a port that refuses connections. Routes set on
// server stay until the next set_routes call.
class UpdateCheck : public ::testing::Test {
protected:
    LoopbackServer server;
    RefusingPort refusing;
};

TEST_F(UpdateCheck, RefusedEndpointMovesOnToTheNext) {
    server.set_routes({{"/latest.json", serving(manifest("0.2.0"))}});
    // The refusing port comes first, so this succeeds only if a refused connection counts as a
    // failed send and the second endpoint is tried.
    const UpdateClient client = client_for({refusing.url("/latest.json"), server.url("/latest.json")});
    const auto pending = expect_success(check_for_update(client));
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->version, "0.2.0");
    EXPECT_EQ(pending->current_version, "0.1.0");
    EXPECT_EQ(pending->download_url.href(), "https://dl.example/Mirelune-setup.exe");
    EXPECT_EQ(pending->signature, "c2lnbmF0dXJl");
    EXPECT_EQ(pending->body, "Release notes");
    ASSERT_TRUE(pending->date);
    EXPECT_EQ(pending->date->unix_seconds, 1714558830);
    // No target was given, and the pending update reports "windows", while the manifest entry it
    // used is the windows-x86_64 one.
    EXPECT_EQ(pending->target, "windows");
    EXPECT_EQ(pending->app_name, "Mirelune");
    // The extract path is the directory of the executable path set in client_for.
    EXPECT_EQ(pending->extract_path, "/opt/mirelune");
    EXPECT_EQ(pending->installer_args, std::vector<std::string>{"/NCRC"});
    // raw_json keeps the whole manifest as received, not only the fields that were picked out.
    EXPECT_EQ(pending->raw_json, manifest("0.2.0"));
    EXPECT_EQ(pending->settings.pubkey, "k");
}

TEST_F(UpdateCheck, FailedStatusMovesOnAndNoContentMeansNoUpdate) {
    // /a fails with 500, so the check moves on. /b answers 204, which means there is no update and
    // stops the walk, so /c is never asked.
    server.set_routes({{"/a", {{"status", 500}, {"body", "oops"}}},
                       {"/b", {{"status", 204}, {"framing", "close"}}},
                       {"/c", serving(manifest("0.2.0"))}});
    const auto pending =
        expect_success(check_for_update(client_for({server.url("/a"), server.url("/b"), server.url("/c")})));
    EXPECT_FALSE(pending);
    // Only /a and /b reach the server.
    ASSERT_EQ(server.requests().size(), 2u);  // 204 ends the check at once
}

TEST_F(UpdateCheck, UnreadableBodyEndsTheCheckAtOnce) {
    // Each case gets its own server so that its request count starts at zero.
    const struct {
        const char* name;
        json route;
    } cases[] = {
        {"not JSON", {{"body", "<html>not json</html>"}}},
        {"empty", {{"body", ""}}},
        {"dropped", {{"body", manifest("0.2.0").dump()}, {"drop_after", 10}}},
    };
    for (const auto& c : cases) {
        LoopbackServer fresh;
        fresh.set_routes({{"/first", c.route}, {"/second", serving(manifest("0.2.0"))}});
        const UpdateError error =
            expect_failure(check_for_update(client_for({fresh.url("/first"), fresh.url("/second")})));
        // All three fail while reading or decoding the body, and each is reported as an HttpClient
        // error rather than a manifest error.
        EXPECT_EQ(error.kind(), UpdateErrorKind::HttpClient) << c.name << ": " << error.diagnostic();
        // The second endpoint is never asked, so a body that cannot be read ends the check.
        EXPECT_EQ(fresh.requests().size(), 1u) << c.name;
    }
}

TEST_F(UpdateCheck, ManifestErrorIsRememberedPastLaterFailures) {
    server.set_routes(
        {{"/bad", serving({{"url", "https://dl.example/x"}, {"signature", "s"}})}, {"/down", {{"status", 503}}}});
    const UpdateError error =
        expect_failure(check_for_update(client_for({server.url("/bad"), refusing.url("/"), server.url("/down")})));
    EXPECT_EQ(error.kind(), UpdateErrorKind::Serialization);
    // The message names the missing field in a serde-like style, with backticks.
    EXPECT_EQ(error.message(), "missing field `version`");
}

TEST_F(UpdateCheck, RepeatedKeyIsARememberedManifestError) {
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {R"({"version":"0.2.0","version":"0.0.1",)"
         R"("platforms":{"windows-x86_64":{"url":"https://dl.example/x","signature":"s"}}})",
         "duplicate field `version`"},
        {R"({"version":"0.2.0",)"
         R"("platforms":{"windows-x86_64":{"url":"https://dl.example/x","signature":"s","signature":"t"}}})",
         "duplicate field `platforms.windows-x86_64.signature`"},
    };
    for (const auto& c : cases) {
        LoopbackServer fresh;
        fresh.set_routes({{"/repeated", {{"body", c.body}, {"headers", {{"Content-Type", "application/json"}}}}},
                          {"/good", serving(manifest("0.3.0"))}});
        const UpdateError error =
            expect_failure(check_for_update(client_for({fresh.url("/repeated"), refusing.url("/")})));
        EXPECT_EQ(error.kind(), UpdateErrorKind::Serialization) << c.body << ": " << error.diagnostic();
        EXPECT_EQ(error.message(), c.message);

        // Like any manifest error it lets the check go on, and a later manifest wins.
        const auto pending =
            expect_success(check_for_update(client_for({fresh.url("/repeated"), fresh.url("/good")})));
        ASSERT_TRUE(pending) << c.body;
        EXPECT_EQ(pending->version, "0.3.0");
    }
}

TEST_F(UpdateCheck, LastManifestErrorWinsAndASuccessForgetsIt) {
    // Moves url to the top level and drops platforms, so there is no signature anywhere.
    json no_signature = manifest("0.2.0");
    no_signature.erase("platforms");
    no_signature["url"] = "https://dl.example/x";
    server.set_routes({{"/missing-version", serving({{"notes", "n"}})},
                       {"/missing-signature", serving(no_signature)},
                       {"/good", serving(manifest("0.3.0"))}});

    // Both endpoints give manifest errors, and the one from the later endpoint, missing-signature,
    // is what is returned.
    const UpdateError last = expect_failure(
        check_for_update(client_for({server.url("/missing-version"), server.url("/missing-signature")})));
    EXPECT_EQ(last.kind(), UpdateErrorKind::Serialization);
    EXPECT_EQ(last.message(), "the `signature` field was not set on the updater response");

    // The good manifest in the middle ends the check, so the bad endpoint after it is never read
    // and the earlier error is dropped.
    const auto pending = expect_success(check_for_update(
        client_for({server.url("/missing-version"), server.url("/good"), server.url("/missing-signature")})));
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->version, "0.3.0");
}

TEST_F(UpdateCheck, NoUsableEndpointIsReleaseNotFound) {
    server.set_routes({{"/gone", {{"status", 404}}}});
    const UpdateError error = expect_failure(check_for_update(client_for({refusing.url("/"), server.url("/gone")})));
    // A refused connection and a 404 leave no manifest error to report, so the result is a bare
    // ReleaseNotFound.
    EXPECT_EQ(error, UpdateError(UpdateErrorKind::ReleaseNotFound));
}

TEST_F(UpdateCheck, SendsJsonAcceptAndTheUpdaterUserAgent) {
    server.set_routes({{"/latest", {{"status", 204}}}});
    UpdateClient client = client_for({server.url("/latest")});
    // A lowercase "accept" set by the caller must be replaced, not kept beside the client's own.
    client.headers = {{"accept", "text/html"}, {"X-Channel", "beta"}};
    ASSERT_TRUE(check_for_update(client));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const HttpHeaders& sent = requests[0].headers;
    // header_name_equals ignores case, so exactly one Accept of any spelling may be sent.
    EXPECT_EQ(std::ranges::count_if(sent, [](const HttpHeader& h) { return header_name_equals(h.name, "Accept"); }), 1);
    EXPECT_EQ(get_header(sent, "Accept"), "application/json");
    EXPECT_EQ(get_header(sent, "X-Channel"), "beta");
    EXPECT_EQ(get_header(sent, "User-Agent"), updater_user_agent());
    EXPECT_EQ(updater_user_agent(), "mirelune-updater/0.1.0");
}

TEST_F(UpdateCheck, FillsPlaceholdersInPathAndQuery) {
    // The second route shows that the + in "1.2.0+build5" is percent-encoded as %2B when it is
    // filled into the path.
    server.set_routes({{"/windows/x86_64/0.1.0", {{"status", 204}}}, {"/1.2.0%2Bbuild5", {{"status", 204}}}});
    ASSERT_TRUE(check_for_update(
        client_for({server.url("/{{target}}/{{arch}}/{{current_version}}?v={{current_version}}&a={{arch}}")})));
    ASSERT_TRUE(check_for_update(client_for({server.url("/{{current_version}}")}, "1.2.0+build5")));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The recorded target keeps the query, so the filled query can be checked here.
    EXPECT_EQ(requests[0].target, "/windows/x86_64/0.1.0?v=0.1.0&a=x86_64");
    EXPECT_EQ(requests[1].target, "/1.2.0%2Bbuild5");
}

// A manifest version is offered only when it is strictly greater than the running version under
// semver ordering. Any number of leading v characters are ignored.
TEST_F(UpdateCheck, OffersOnlyNewerVersions) {
    const struct {
        const char* offered;
        const char* running;
        std::optional<std::string> update;
    } cases[] = {
        {"v0.2.0", "0.1.0", "0.2.0"},
        {"vvv0.2.0", "0.1.0", "0.2.0"},
        {"0.1.1", "0.1.0", "0.1.1"},
        {"0.1.0", "0.1.0", std::nullopt},
        {"0.1.0-beta", "0.1.0", std::nullopt},
        {"0.0.9", "0.1.0", std::nullopt},
        {"0.2.0-rc.1", "0.2.0-beta.3", "0.2.0-rc.1"},
        {"0.1.0+build.2", "0.1.0+build.1", "0.1.0+build.2"},  // build metadata is the last key
        {"0.1.0", "0.1.0+build.1", std::nullopt},
    };
    for (const auto& c : cases) {
        // Routes are replaced on each pass, and the one server is reused across cases.
        server.set_routes({{"/latest", serving(manifest(c.offered))}});
        const auto pending = expect_success(check_for_update(client_for({server.url("/latest")}, c.running)));
        EXPECT_EQ(pending ? std::optional(pending->version) : std::nullopt, c.update)
            << c.offered << " vs " << c.running;
    }
}

TEST_F(UpdateCheck, MissingPlatformMattersOnlyForANewerRelease) {
    json other_platform = manifest("0.2.0");
    other_platform["platforms"] = {{"linux-x86_64", {{"url", "https://dl.example/x"}, {"signature", "s"}}}};
    // Setting top-level url and signature does not stop the lookup in platforms, which has no
    // windows-x86_64 entry.
    other_platform["url"] = "https://dl.example/top-level.exe";  // ignored beside `platforms`
    other_platform["signature"] = "s";
    server.set_routes({{"/newer", serving(other_platform)}});
    const UpdateError error = expect_failure(check_for_update(client_for({server.url("/newer")})));
    // The error text names the platform key that was looked up, which includes the arch.
    EXPECT_EQ(error, UpdateError::with_text(UpdateErrorKind::TargetNotFound, "windows-x86_64"));

    // When running 0.3.0 the release is not newer, so the missing platform is never looked up and
    // the result is "no update".
    EXPECT_FALSE(expect_success(check_for_update(client_for({server.url("/newer")}, "0.3.0"))));

    // With the target set to linux-x86_64, that entry is used as it stands, with no arch added to
    // the key.
    const auto pending = expect_success(check_for_update(client_for({server.url("/newer")}, "0.1.0", "linux-x86_64")));
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->target, "linux-x86_64");
    EXPECT_EQ(pending->download_url.href(), "https://dl.example/x");
}

TEST_F(UpdateCheck, UntrustedCertificateCountsAsAFailedSend) {
    // This server's certificate is not trusted by the client, so the TLS handshake fails. That
    // counts as a failed send, and the 9.0.0 manifest behind it is never read.
    LoopbackServer untrusted(Transport::HttpsUntrusted);
    untrusted.set_routes({{"/latest", serving(manifest("9.0.0"))}});
    server.set_routes({{"/latest", serving(manifest("0.2.0"))}});
    const auto pending =
        expect_success(check_for_update(client_for({untrusted.url("/latest"), server.url("/latest")})));
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->version, "0.2.0");
    EXPECT_TRUE(untrusted.requests().empty());  // the handshake failed before any request
}

TEST_F(UpdateCheck, UnusableUrlOrProxyEndsTheCheckAtOnce) {
    server.set_routes({{"/latest", serving(manifest("0.2.0"))}});
    const UpdateError url_error = expect_failure(
        check_for_update(client_for({"http://{{target}}.example/", server.url("/latest")}, "0.1.0", "bad host")));
    EXPECT_EQ(url_error.kind(), UpdateErrorKind::UrlParse);

    UpdateClient client = client_for({server.url("/latest"), server.url("/latest")});
    // An ftp proxy cannot be used, and the check stops with HttpClient on the first endpoint. No
    // request reaches the server.
    client.proxy = support::url::parse_url("ftp://proxy.example/").value();
    const UpdateError proxy_error = expect_failure(check_for_update(client));
    EXPECT_EQ(proxy_error.kind(), UpdateErrorKind::HttpClient);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(UpdateCheck, RequestsGoThroughTheGivenProxy) {
    // The loopback server acts as the proxy: it sees the absolute target URL.
    server.set_routes({{"http://updates.invalid/latest", serving(manifest("0.2.0"))}});
    UpdateClient client = client_for({"http://updates.invalid/latest"});
    client.proxy = support::url::parse_url(server.url("/")).value();
    const auto pending = expect_success(check_for_update(client));
    ASSERT_TRUE(pending);
    // The proxy used is kept on the pending update for the later download.
    EXPECT_EQ(pending->proxy->href(), server.url("/"));
}

TEST_F(UpdateCheck, TimeoutCountsAsAFailedSend) {
    server.set_routes(
        {{"/slow", {{"body", manifest("9.0.0").dump()}, {"delay", 3}}}, {"/latest", serving(manifest("0.2.0"))}});
    UpdateClient client = client_for({server.url("/slow"), server.url("/latest")});
    client.timeout = std::chrono::milliseconds(300);
    const auto pending = expect_success(check_for_update(client));
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->version, "0.2.0");
    // The timeout set on the client is carried on the pending update for the later download.
    EXPECT_EQ(pending->timeout, std::chrono::milliseconds(300));
}

}  // namespace
}  // namespace updater

namespace updater {
namespace {

// Returns the message of the error carried inside an UpdateError, or an empty string when there is
// none.
std::string carried_message(const UpdateError& error) { return error.carried() ? error.carried()->message : ""; }

// A manifest with an unknown member nested `depth` arrays deep, or padded with spaces to
// `size` bytes.
std::string nested_manifest(std::size_t depth) {
    // Dumps the manifest and removes its closing brace, so that an extra member can be appended
    // before the brace is put back.
    std::string text = manifest("0.2.0").dump();
    text.pop_back();
    // For a depth of 2 this appends ,"extra":[[]]} to the text.
    return text + ",\"extra\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// size must be at least the length of the dumped manifest. The trailing spaces are JSON
// whitespace, so the padded text still parses.
std::string padded_manifest(std::size_t size) {
    std::string text = manifest("0.2.0").dump();
    return text + std::string(size - text.size(), ' ');
}

TEST_F(UpdateCheck, ManifestBeyondTheSizeOrDepthLimitIsAnUnreadableBody) {
    // Every case uses the /endless route, so every expected message names this same URL.
    const std::string endless_url = server.url("/endless");
    const struct {
        const char* name;
        json route;
        std::string error;  // empty: the manifest is read
    } cases[] = {
        {"endless", {{"body_size", 1}, {"endless", true}, {"framing", "chunked"}},
         "error reading the response body from " + endless_url + ": the body is larger than 4194304 bytes"},
        {"one byte too large", {{"body", padded_manifest(4 * 1024 * 1024 + 1)}},
         "error reading the response body from " + endless_url + ": the body is larger than 4194304 bytes"},
        {"as large as allowed", {{"body", padded_manifest(4 * 1024 * 1024)}}, ""},
        {"a million arrays deep", {{"body", nested_manifest(1'000'000)}},
         "error decoding the response body of " + endless_url + ": nested deeper than 128 arrays or objects"},
        {"as deep as allowed", {{"body", nested_manifest(127)}}, ""},
    };
    for (const auto& c : cases) {
        server.set_routes({{"/endless", c.route}, {"/next", serving(manifest("0.3.0"))}});
        // On failure /next is not reached, because body errors end the check.
        const auto result = check_for_update(client_for({endless_url, server.url("/next")}));
        if (c.error.empty()) {
            ASSERT_TRUE(result) << c.name << ": " << result.error().diagnostic();
            // A successful case returns the 0.2.0 manifest from /endless, not the 0.3.0 one from
            // /next.
            EXPECT_EQ((*result)->version, "0.2.0") << c.name;
            continue;
        }
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().kind(), UpdateErrorKind::HttpClient) << c.name;
        EXPECT_EQ(result.error().message(), c.error) << c.name;
    }
}

// Each case ends within the short limits; how long it took is written to the test's record.
TEST_F(UpdateCheck, StalledServersEndTheirRequest) {
    // A port that accepts nothing within the 1000 ms connect limit from kShortLimits.
    SilentPort silent;
    const std::string manifest_text = manifest("0.2.0").dump();
    server.set_routes({
        {"/no-head", {{"body", manifest_text}, {"delay", 30}}},
        {"/head-only", {{"body", manifest_text}, {"stall_after", 0}}},
        {"/half-body", {{"body", manifest_text}, {"stall_after", manifest_text.size() / 2}}},
        {"/trickle", {{"body", manifest_text}, {"chunk_size", 1}, {"chunk_delay", 0.5}}},
        {"/next", serving(manifest("0.3.0"))},
    });
    const struct {
        const char* name;
        std::string url;
        // A stall before the response head counts as a failed send. A stall after the head ends
        // the check with the read error carried inside the HttpClient error.
        std::string error;  // empty: a failed send, so the next endpoint answers
    } cases[] = {
        {"at connect", silent.url("https", "/latest.json"), ""},
        {"before the head", server.url("/no-head"), ""},
        {"after the head", server.url("/head-only"),
         "error reading the response body from " + server.url("/head-only") + ": timed out: nothing arrived for 2 s"},
        {"after half the body", server.url("/half-body"),
         "error reading the response body from " + server.url("/half-body") + ": timed out: nothing arrived for 2 s"},
        {"trickling", server.url("/trickle"),
         "error reading the response body from " + server.url("/trickle") +
             ": timed out: the request took longer than 6000 ms"},
    };
    for (const auto& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const auto result = check_for_update(client_for({c.url, server.url("/next")}));
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        // Stores the measured time as a test property so that slow cases can be seen in the test
        // report.
        RecordProperty(c.name, std::to_string(took.count()) + " ms");
        if (c.error.empty()) {
            ASSERT_TRUE(result) << c.name << ": " << result.error().diagnostic();
            EXPECT_EQ((*result)->version, "0.3.0") << c.name;
        } else {
            ASSERT_FALSE(result) << c.name;
            EXPECT_EQ(result.error().kind(), UpdateErrorKind::HttpClient) << c.name;
            // The timeout text is in the carried error, not in the outer message.
            EXPECT_EQ(carried_message(result.error()), c.error) << c.name;
        }
    }
}

TEST_F(UpdateCheck, TunnelClosedByTheProxyIsAFailedSend) {
    TunnelClosingProxy proxy;
    server.set_routes({{"/next", serving(manifest("0.3.0"))}});
    // Nothing listens on port 9. The proxy closes the CONNECT tunnel it was asked for, so the
    // target port is never reached.
    UpdateClient client = client_for({"https://127.0.0.1:9/latest.json"});
    client.proxy = support::url::parse_url(proxy.url()).value();
    // The only endpoint failed to send, and there was no manifest error, so the result is
    // ReleaseNotFound.
    EXPECT_EQ(expect_failure(check_for_update(client)), UpdateError(UpdateErrorKind::ReleaseNotFound));
    // One tunnel attempt shows the request really went through the proxy.
    EXPECT_EQ(proxy.tunnels(), 1);
}

}  // namespace
}  // namespace updater
