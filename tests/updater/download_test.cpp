#include "updater/download.hpp"
#include "updater/download_and_install.hpp"
#include "updater/loopback_server.hpp"
#include "updater/minisign_tool.hpp"
#include "updater/user_agent.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace updater {
namespace {

using nlohmann::json;
using updater_test::LoopbackServer;
using updater_test::pattern_body;
using updater_test::SignatureForm;

constexpr SignatureForm kBothForms[] = {SignatureForm::Prehashed, SignatureForm::Legacy};

const char* name_of(SignatureForm form) { return form == SignatureForm::Prehashed ? "prehashed" : "legacy"; }

// What the two callbacks saw.
struct Progress {
    std::vector<std::size_t> chunks;
    std::vector<std::optional<std::uint64_t>> totals;
    int finished = 0;

    DownloadChunkCallback on_chunk() {
        return [this](std::size_t length, std::optional<std::uint64_t> total) {
            EXPECT_EQ(finished, 0) << "a chunk after the end";
            chunks.push_back(length);
            totals.push_back(total);
        };
    }
    DownloadFinishedCallback on_finished() {
        return [this] { ++finished; };
    }
    std::size_t received() const {
        std::size_t sum = 0;
        for (std::size_t c : chunks) sum += c;
        return sum;
    }
};

class PackageDownload : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        keys_folder_ = std::make_unique<updater_test::TempFolder>();
        keys_ = updater_test::generate_key_pair(keys_folder_->path(), "release");
    }
    static void TearDownTestSuite() { keys_folder_.reset(); }

    std::string signature_of(std::string_view package, SignatureForm form = SignatureForm::Prehashed) {
        const auto file = work_.path() / "package.bin";
        updater_test::write_file(file, package);
        const auto signature = updater_test::sign_file(keys_, file, form);
        return updater_test::base64_of(updater_test::read_file(signature));
    }

    // A pending update for `target` on the server, its signature made for `signed_bytes`.
    PendingUpdate pending_for(std::string_view target, std::string_view signed_bytes,
                              SignatureForm form = SignatureForm::Prehashed) {
        PendingUpdate pending;
        pending.settings.pubkey = updater_test::base64_of(updater_test::read_file(keys_.public_key));
        pending.download_url = support::url::parse_url(server_.url(target)).value();
        pending.signature = signature_of(signed_bytes, form);
        return pending;
    }

    base::Result<PackageBuffer, UpdateError> download(const PendingUpdate& pending) {
        return download_update(pending, progress_.on_chunk(), progress_.on_finished());
    }

    static inline std::unique_ptr<updater_test::TempFolder> keys_folder_;
    static inline updater_test::MinisignKeyPair keys_;
    updater_test::TempFolder work_;
    LoopbackServer server_;
    Progress progress_;
};

std::string as_text(const PackageBuffer& package) {
    return std::string(package.bytes().begin(), package.bytes().end());
}

TEST_F(PackageDownload, FetchesAndVerifiesThePackageChunkByChunk) {
    // Several growth steps of the package buffer, in chunks that do not divide them.
    const std::size_t size = 4 * platform::PageMemory::granule() + 300 * 1024 + 17;
    const std::string body = pattern_body(size);
    for (const SignatureForm form : kBothForms) {
        const PendingUpdate pending = pending_for("/setup.exe", body, form);
        for (const char* framing : {"length", "chunked"}) {
            const std::string what = std::string(framing) + ", " + name_of(form);
            server_.set_routes(
                {{"/setup.exe", {{"body_size", size}, {"framing", framing}, {"chunk_size", 100003}}}});
            progress_ = {};
            const auto bytes = download(pending);
            ASSERT_TRUE(bytes) << what << ": " << bytes.error().diagnostic();
            EXPECT_TRUE(as_text(*bytes) == body) << what;
            EXPECT_GT(progress_.chunks.size(), 1u) << what;
            EXPECT_EQ(progress_.received(), size) << what;
            const std::optional<std::uint64_t> announced =
                std::string_view(framing) == "length" ? std::optional<std::uint64_t>(size) : std::nullopt;
            for (const auto& total : progress_.totals) EXPECT_EQ(total, announced) << what;
            EXPECT_EQ(progress_.finished, 1) << what;
        }
    }
}

TEST_F(PackageDownload, ReplacesAcceptAndKeepsOtherHeaders) {
    server_.set_routes({{"/setup.exe", {{"body_size", 64}}}});
    PendingUpdate pending = pending_for("/setup.exe", pattern_body(64));
    pending.headers = {{"accept", "application/json"}, {"X-Channel", "beta"}, {"ACCEPT", "text/html"}};
    ASSERT_TRUE(download(pending));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    const HttpHeaders& sent = requests[0].headers;
    EXPECT_EQ(std::ranges::count_if(sent, [](const HttpHeader& h) { return header_name_equals(h.name, "Accept"); }), 1);
    EXPECT_EQ(get_header(sent, "Accept"), "application/octet-stream");
    EXPECT_EQ(get_header(sent, "X-Channel"), "beta");
    EXPECT_EQ(get_header(sent, "User-Agent"), updater_user_agent());
}

TEST_F(PackageDownload, RefusedStatusIsANetworkErrorWithoutCallbacks) {
    const struct {
        int status;
        const char* text;
    } cases[] = {
        {404, "Download request failed with status: 404 Not Found"},
        {500, "Download request failed with status: 500 Internal Server Error"},
        {302, "Download request failed with status: 302 Found"},  // a redirect without a Location
        {599, "Download request failed with status: 599 <unknown status code>"},
    };
    for (const auto& c : cases) {
        server_.set_routes({{"/setup.exe", {{"status", c.status}, {"body", "nothing here"}}}});
        progress_ = {};
        const auto bytes = download(pending_for("/setup.exe", ""));
        ASSERT_FALSE(bytes) << c.status;
        EXPECT_EQ(bytes.error(), UpdateError::with_text(UpdateErrorKind::Network, c.text));
        EXPECT_TRUE(progress_.chunks.empty());
        EXPECT_EQ(progress_.finished, 0);
    }
    EXPECT_EQ(download(pending_for("/setup.exe", "")).error().diagnostic(),
              "Network(\"Download request failed with status: 599 <unknown status code>\")");
}

TEST_F(PackageDownload, FollowsRedirects) {
    server_.set_routes({{"/latest", {{"status", 302}, {"headers", {{"Location", "/files/setup.exe"}}}}},
                        {"/files/setup.exe", {{"body_size", 1000}}}});
    const auto bytes = download(pending_for("/latest", pattern_body(1000)));
    ASSERT_TRUE(bytes) << bytes.error().diagnostic();
    EXPECT_EQ(bytes->size(), 1000u);
    EXPECT_EQ(progress_.totals.back(), 1000u);
}

TEST_F(PackageDownload, AnnouncesOnlyAPlainContentLength) {
    // Chunked framing carries the bodies, so the header below is only an announcement.
    const struct {
        const char* content_length;  // nullptr: no such header
        std::optional<std::uint64_t> total;
    } cases[] = {
        {nullptr, std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"0x0c", std::nullopt},
        {"+12", 12},
        {" 12", 12},     // surrounding white space is not part of a header value
        {"4096", 4096},  // wrong, yet reported as announced
    };
    for (const auto& c : cases) {
        json route = {{"body_size", 12}, {"framing", "chunked"}};
        if (c.content_length) route["headers"] = {{"Content-Length", c.content_length}};
        server_.set_routes({{"/setup.exe", route}});
        progress_ = {};
        const auto bytes = download(pending_for("/setup.exe", pattern_body(12)));
        const char* name = c.content_length ? c.content_length : "(none)";
        ASSERT_TRUE(bytes) << name << ": " << bytes.error().diagnostic();
        EXPECT_EQ(bytes->size(), 12u) << name;
        ASSERT_FALSE(progress_.totals.empty()) << name;
        for (const auto& total : progress_.totals) EXPECT_EQ(total, c.total) << name;
    }
}

TEST_F(PackageDownload, BodyWithoutLengthReadsToTheEnd) {
    server_.set_routes({{"/setup.exe", {{"body_size", 5000}, {"framing", "close"}}}});
    const auto bytes = download(pending_for("/setup.exe", pattern_body(5000)));
    ASSERT_TRUE(bytes) << bytes.error().diagnostic();
    EXPECT_EQ(bytes->size(), 5000u);
    for (const auto& total : progress_.totals) EXPECT_EQ(total, std::nullopt);
}

TEST_F(PackageDownload, NegativeContentLengthIsAMalformedResponse) {
    server_.set_routes(
        {{"/setup.exe", {{"body_size", 12}, {"framing", "chunked"}, {"headers", {{"Content-Length", "-1"}}}}}});
    const auto bytes = download(pending_for("/setup.exe", pattern_body(12)));
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().kind(), UpdateErrorKind::HttpClient);
    EXPECT_EQ(progress_.finished, 0);
}

TEST_F(PackageDownload, EmptyBodyCallsOnlyTheEndThenVerifies) {
    server_.set_routes({{"/setup.exe", {{"body", ""}}}});
    const auto bytes = download(pending_for("/setup.exe", ""));
    ASSERT_TRUE(bytes) << bytes.error().diagnostic();
    EXPECT_EQ(bytes->size(), 0u);
    EXPECT_TRUE(progress_.chunks.empty());
    EXPECT_EQ(progress_.finished, 1);

    progress_ = {};
    const auto unsigned_empty = download(pending_for("/setup.exe", "not empty"));
    ASSERT_FALSE(unsigned_empty);
    EXPECT_EQ(unsigned_empty.error().kind(), UpdateErrorKind::Minisign);
    EXPECT_EQ(progress_.finished, 1);
}

TEST_F(PackageDownload, BrokenConnectionMidBodyIsAnHttpClientError) {
    for (const char* framing : {"length", "chunked"}) {
        server_.set_routes(
            {{"/setup.exe",
              {{"body_size", 200000}, {"framing", framing}, {"chunk_size", 8192}, {"drop_after", 100000}}}});
        progress_ = {};
        const auto bytes = download(pending_for("/setup.exe", pattern_body(200000)));
        ASSERT_FALSE(bytes) << framing;
        EXPECT_EQ(bytes.error().kind(), UpdateErrorKind::HttpClient) << framing;
        EXPECT_FALSE(progress_.chunks.empty()) << framing;
        EXPECT_LE(progress_.received(), 100000u) << framing;
        EXPECT_EQ(progress_.finished, 0) << framing;
    }
}

TEST_F(PackageDownload, AlteredPackageFailsVerificationAfterTheEnd) {
    constexpr std::size_t kSize = 3 * 1024 * 1024 + 4321;  // hashed partly while it arrives, partly at the end
    server_.set_routes({{"/setup.exe", {{"body_size", kSize}, {"chunk_size", 65536}}}});
    for (const SignatureForm form : kBothForms) {
        for (const std::size_t position : {std::size_t{0}, kSize / 2, kSize - 1}) {
            std::string altered = pattern_body(kSize);
            altered[position] ^= 1;
            progress_ = {};
            const auto bytes = download(pending_for("/setup.exe", altered, form));
            ASSERT_FALSE(bytes) << name_of(form) << ", byte " << position;
            EXPECT_EQ(bytes.error().kind(), UpdateErrorKind::Minisign) << name_of(form) << ", byte " << position;
            EXPECT_EQ(progress_.received(), kSize);
            EXPECT_EQ(progress_.finished, 1);
        }
    }
}

TEST_F(PackageDownload, BrokenSignatureTextsFailOnlyAfterTheWholeBody) {
    constexpr std::size_t kSize = 200000;
    server_.set_routes({{"/setup.exe", {{"body_size", kSize}, {"chunk_size", 65536}}}});
    const PendingUpdate good = pending_for("/setup.exe", pattern_body(kSize));
    const std::string not_base64 = "not base64!";
    const std::string not_utf8 = updater_test::base64_of("\xff\xfe not text");
    const std::string not_minisign = updater_test::base64_of("untrusted comment: nothing more\n");
    const struct {
        const char* name;
        std::string pubkey;
        std::string signature;
        UpdateErrorKind kind;
    } cases[] = {
        {"key not base64", not_base64, good.signature, UpdateErrorKind::Base64},
        {"key not UTF-8", not_utf8, good.signature, UpdateErrorKind::SignatureUtf8},
        {"key not minisign", not_minisign, good.signature, UpdateErrorKind::Minisign},
        {"key decoded before the signature", not_minisign, not_base64, UpdateErrorKind::Minisign},
        {"signature not base64", good.settings.pubkey, not_base64, UpdateErrorKind::Base64},
        {"signature not UTF-8", good.settings.pubkey, not_utf8, UpdateErrorKind::SignatureUtf8},
        {"signature not minisign", good.settings.pubkey, not_minisign, UpdateErrorKind::Minisign},
    };
    for (const auto& c : cases) {
        PendingUpdate pending = good;
        pending.settings.pubkey = c.pubkey;
        pending.signature = c.signature;
        progress_ = {};
        const auto bytes = download(pending);
        ASSERT_FALSE(bytes) << c.name;
        EXPECT_EQ(bytes.error().kind(), c.kind) << c.name << ": " << bytes.error().diagnostic();
        EXPECT_EQ(progress_.received(), kSize) << c.name;
        EXPECT_EQ(progress_.finished, 1) << c.name;
    }
    PendingUpdate pending = good;
    pending.signature = not_utf8;
    progress_ = {};
    EXPECT_EQ(download(pending).error(), UpdateError::with_text(UpdateErrorKind::SignatureUtf8, not_utf8));

    // Failures of the transfer come first.
    pending.signature = not_base64;
    server_.set_routes({{"/setup.exe", {{"status", 404}}}});
    progress_ = {};
    EXPECT_EQ(download(pending).error().kind(), UpdateErrorKind::Network);
    server_.set_routes({{"/setup.exe", {{"body_size", kSize}, {"drop_after", kSize / 2}}}});
    progress_ = {};
    EXPECT_EQ(download(pending).error().kind(), UpdateErrorKind::HttpClient);
    EXPECT_EQ(progress_.finished, 0);
}

TEST_F(PackageDownload, RequestThatCannotBeSentIsAnHttpClientError) {
    updater_test::RefusingPort refusing;
    PendingUpdate pending = pending_for("/setup.exe", "");
    pending.download_url = support::url::parse_url(refusing.url("/setup.exe")).value();
    EXPECT_EQ(download(pending).error().kind(), UpdateErrorKind::HttpClient);

    server_.set_routes({{"/setup.exe", {{"body_size", 64}}}});
    pending = pending_for("/setup.exe", pattern_body(64));
    pending.proxy = support::url::parse_url("mailto:proxy@example.com").value();
    EXPECT_EQ(download(pending).error().kind(), UpdateErrorKind::HttpClient);
    pending.proxy.reset();
    pending.headers = {{"X-Note", "a\r\nX-Injected: 1"}};
    EXPECT_EQ(download(pending).error().kind(), UpdateErrorKind::HttpClient);
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(progress_.finished, 0);
}

TEST_F(PackageDownload, TimeoutStopsASlowServer) {
    server_.set_routes({{"/setup.exe", {{"body_size", 64}, {"delay", 3}}}});
    PendingUpdate pending = pending_for("/setup.exe", pattern_body(64));
    pending.timeout = std::chrono::milliseconds(300);
    const auto bytes = download(pending);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().kind(), UpdateErrorKind::HttpClient);
    ASSERT_TRUE(bytes.error().carried());
    EXPECT_EQ(bytes.error().carried()->kind, "Timeout");
}

TEST_F(PackageDownload, HandsOnlyAVerifiedPackageToTheInstaller) {
    const std::string package = "MZ" + pattern_body(2000);
    server_.set_routes({{"/setup.exe", {{"body_base64", updater_test::base64_of(package)}}}});
    PendingUpdate pending = pending_for("/setup.exe", package);
    pending.app_name = "Mirelune";
    pending.version = "0.2.0";
    pending.process_args = {"/opt/mirelune/mirelune"};
    int before_exit_runs = 0;
    pending.before_exit = [&] { ++before_exit_runs; };
    std::vector<platform::InstallerLaunch> launches;
    std::vector<int> exits;
    const InstallEnvironment environment{work_.path(),
                                         [&](const platform::InstallerLaunch& l) {
                                             launches.push_back(l);
                                             return base::ok();
                                         },
                                         [&](int code) { exits.push_back(code); }};

    ASSERT_TRUE(download_and_install_update(pending, progress_.on_chunk(), progress_.on_finished(), environment));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].file.filename(), "Mirelune-0.2.0-installer.exe");
    EXPECT_EQ(updater_test::read_file(launches[0].file), package);
    EXPECT_EQ(launches[0].parameters, "/P /R /UPDATE /ARGS");
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_EQ(before_exit_runs, 1);
    EXPECT_EQ(progress_.finished, 1);

    progress_ = {};
    pending.signature = signature_of(package + "tampered");
    const auto refused =
        download_and_install_update(pending, progress_.on_chunk(), progress_.on_finished(), environment);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), UpdateErrorKind::Minisign);
    EXPECT_EQ(launches.size(), 1u);
    EXPECT_EQ(before_exit_runs, 1);
}

}  // namespace
}  // namespace updater
