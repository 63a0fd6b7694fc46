// Redirects on the update road: a request that starts on https follows only https
// redirects, and a bounded number of them, on the check and on the download. Runs inside
// tests/e2e/in_namespace.sh, whose test CA the https servers' certificate comes from.
#include "updater/check.hpp"
#include "updater/download.hpp"
#include "updater/loopback_server.hpp"
#include "updater/minisign_tool.hpp"

#include <gtest/gtest.h>

namespace updater {
namespace {

using nlohmann::json;
using updater_test::LoopbackServer;
using updater_test::Transport;

json redirect_to(const std::string& location) { return {{"status", 302}, {"headers", {{"Location", location}}}}; }

class HttpsRedirects : public ::testing::Test {
protected:
    HttpsRedirects() {
        keys_ = updater_test::generate_key_pair(work_.path(), "release");
        const std::string package = "MZ" + updater_test::pattern_body(1000);
        updater_test::write_file(work_.path() / "setup.exe", package);
        signature_ = updater_test::base64_of(updater_test::read_file(
            updater_test::sign_file(keys_, work_.path() / "setup.exe", updater_test::SignatureForm::Prehashed)));
        const json manifest = {
            {"version", "0.2.0"},
            {"platforms", {{"windows-x86_64", {{"url", "https://127.0.0.1/setup.exe"}, {"signature", signature_}}}}}};
        const json served_manifest = {{"body", manifest.dump()}};
        const json served_package = {{"body_base64", updater_test::base64_of(package)}};
        plain_.set_routes({{"/latest.json", served_manifest}, {"/setup.exe", served_package}});
        secure_.set_routes({
            {"/latest.json", served_manifest},
            {"/setup.exe", served_package},
            {"/manifest-to-http", redirect_to(plain_.url("/latest.json"))},
            {"/manifest-to-https", redirect_to(secure_.url("/latest.json"))},
            {"/package-to-http", redirect_to(plain_.url("/setup.exe"))},
            {"/package-to-https", redirect_to(secure_.url("/setup.exe"))},
            {"/loop", redirect_to(secure_.url("/loop"))},
        });
    }

    base::Result<std::optional<PendingUpdate>, UpdateError> check(const std::string& target) {
        UpdateClientBuilder builder;
        builder.settings.endpoints = {support::url::parse_url(secure_.url(target)).value()};
        builder.settings.pubkey = updater_test::base64_of(updater_test::read_file(keys_.public_key));
        builder.current_version = support::semver::parse_version("0.1.0").value();
        builder.executable_path = "/opt/mirelune/mirelune";
        return check_for_update(build_update_client(std::move(builder)).value());
    }

    base::Result<PackageBuffer, UpdateError> download(const std::string& target) {
        PendingUpdate pending;
        pending.settings.pubkey = updater_test::base64_of(updater_test::read_file(keys_.public_key));
        pending.signature = signature_;
        pending.download_url = support::url::parse_url(secure_.url(target)).value();
        return download_update(pending, [](std::size_t, std::optional<std::uint64_t>) {}, [] {});
    }

    updater_test::TempFolder work_;
    updater_test::MinisignKeyPair keys_;
    std::string signature_;
    LoopbackServer secure_{Transport::HttpsTrusted};
    LoopbackServer plain_{Transport::Http};
};

TEST_F(HttpsRedirects, CheckFollowsOnlyHttpsRedirects) {
    const auto followed = check("/manifest-to-https");
    ASSERT_TRUE(followed) << followed.error().diagnostic();
    ASSERT_TRUE(*followed);
    EXPECT_EQ((*followed)->version, "0.2.0");

    // A redirect it does not follow is a failed send: the endpoint yields nothing.
    for (const char* target : {"/manifest-to-http", "/loop"}) {
        const auto refused = check(target);
        ASSERT_FALSE(refused) << target;
        EXPECT_EQ(refused.error(), UpdateError(UpdateErrorKind::ReleaseNotFound)) << target;
    }
    EXPECT_TRUE(plain_.requests().empty());
}

TEST_F(HttpsRedirects, DownloadFollowsOnlyHttpsRedirects) {
    const auto followed = download("/package-to-https");
    ASSERT_TRUE(followed) << followed.error().diagnostic();
    EXPECT_EQ(followed->size(), 1002u);

    const struct {
        const char* target;
        std::string reason;
    } cases[] = {
        {"/package-to-http", "a redirect to `" + plain_.url("/setup.exe") + "` leaves https"},
        {"/loop", "more than 10 redirects"},
    };
    for (const auto& c : cases) {
        const auto refused = download(c.target);
        ASSERT_FALSE(refused) << c.target;
        EXPECT_EQ(refused.error().diagnostic(),
                  UpdateError::carrying(UpdateErrorKind::HttpClient, "Request",
                                        "error sending request for " + secure_.url(c.target) + ": " + c.reason)
                      .diagnostic());
    }
    EXPECT_TRUE(plain_.requests().empty());
}

}  // namespace
}  // namespace updater
