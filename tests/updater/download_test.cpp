/*
 * Tests download_update and download_and_install_update against a loopback server. Each package is
 * signed with a minisign key pair made once per suite, and the signature covers exactly the bytes
 * the test chooses. The Progress helper records every chunk and finish callback, so the tests can
 * check what was reported, announced totals and when the finish callback runs compared with
 * failures. Transfer failures must stop before the finish callback and come before any signature
 * error. Signature and key problems show up only after the whole body has arrived. Other tests
 * cover header handling, status texts, redirects, timeouts and stall limits, the package size
 * limit, and an endless body under an address-space limit in a child process.
 */
#include "updater/check.hpp"
#include "updater/download.hpp"
#include "updater/download_and_install.hpp"
#include "updater/loopback_server.hpp"
#include "updater/minisign_tool.hpp"
#include "updater/user_agent.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace updater {
namespace {

using nlohmann::json;
using updater_test::LoopbackServer;
using updater_test::pattern_body;
using updater_test::SignatureForm;

// Each verification test runs once per signature form, prehashed and legacy.
constexpr SignatureForm kBothForms[] = {SignatureForm::Prehashed, SignatureForm::Legacy};

// The process's mapped address space, from /proc/self/statm (pages).
std::size_t mapped_bytes() {
    // The first field of statm is the total mapped size in pages. If the file cannot be read,
    // pages stays 0 and the result is 0.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

const char* name_of(SignatureForm form) { return form == SignatureForm::Prehashed ? "prehashed" : "legacy"; }

// What the two callbacks saw.
struct Progress {
    // Stores the length of each chunk callback in order; received() adds them up.
    std::vector<std::size_t> chunks;
    // Keeps the announced total passed with each chunk, nullopt when the response announced none.
    std::vector<std::optional<std::uint64_t>> totals;
    // Counts calls to the finish callback. The chunk callback checks it to catch chunks that
    // arrive after the end.
    int finished = 0;

    // The callbacks capture this, so they stay valid while the fixture's progress_ object lives.
    // Resetting with progress_ = {} assigns into the same object and keeps the captures valid.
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
    // Key generation runs once for the whole suite. The keys live in a static temporary folder
    // that TearDownTestSuite deletes.
    static void SetUpTestSuite() {
        keys_folder_ = std::make_unique<updater_test::TempFolder>();
        keys_ = updater_test::generate_key_pair(keys_folder_->path(), "release");
    }
    static void TearDownTestSuite() { keys_folder_.reset(); }

    // Writes the bytes to the work folder, signs the file with the minisign tool and returns the
    // signature file as base64. That is the text form PendingUpdate.signature holds.
    std::string signature_of(std::string_view package, SignatureForm form = SignatureForm::Prehashed) {
        const auto file = work_.path() / "package.bin";
        updater_test::write_file(file, package);
        const auto signature = updater_test::sign_file(keys_, file, form);
        return updater_test::base64_of(updater_test::read_file(signature));
    }

    // A pending update for `target` on the server, its signature made for `signed_bytes`.
    PendingUpdate pending_for(std::string_view target, std::string_view signed_bytes,
                              SignatureForm form = SignatureForm::Prehashed) {
        // The public key is also stored as the base64 of the key file. The URL points at this
        // fixture's server, whatever routes it has at the time.
        PendingUpdate pending;
        pending.settings.pubkey = updater_test::base64_of(updater_test::read_file(keys_.public_key));
        pending.download_url = support::url::parse_url(server_.url(target)).value();
        // The signature covers signed_bytes, not what the server sends, so a test can make a
        // mismatch on purpose.
        pending.signature = signature_of(signed_bytes, form);
        return pending;
    }

    // Always reports into progress_, which tests reset between cases.
    base::Result<PackageBuffer, UpdateError> download(const PendingUpdate& pending) {
        return download_update(pending, progress_.on_chunk(), progress_.on_finished());
    }

    static inline std::unique_ptr<updater_test::TempFolder> keys_folder_;
    static inline updater_test::MinisignKeyPair keys_;
    updater_test::TempFolder work_;
    LoopbackServer server_;
    Progress progress_;
};

// Copies the buffer's bytes into a string so that they can be compared with the served body.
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
    // Both "accept" and "ACCEPT" from the caller must be dropped in favour of the download's own
    // Accept, while X-Channel is sent on.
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
    // The 599 route is still in place after the loop, so this checks the diagnostic form: the kind
    // name with the quoted text.
    EXPECT_EQ(download(pending_for("/setup.exe", "")).error().diagnostic(),
              "Network(\"Download request failed with status: 599 <unknown status code>\")");
}

TEST_F(PackageDownload, FollowsRedirects) {
    // The relative Location is resolved against the first URL, and only the second response's body
    // is downloaded.
    server_.set_routes({{"/latest", {{"status", 302}, {"headers", {{"Location", "/files/setup.exe"}}}}},
                        {"/files/setup.exe", {{"body_size", 1000}}}});
    const auto bytes = download(pending_for("/latest", pattern_body(1000)));
    ASSERT_TRUE(bytes) << bytes.error().diagnostic();
    EXPECT_EQ(bytes->size(), 1000u);
    // The announced total comes from the final response's Content-Length.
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

// With framing "close" the body runs until the connection ends, and no total is announced.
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
    // The signature covers the empty string. There are no chunk callbacks, but the finish callback
    // still runs once and verification passes.
    const auto bytes = download(pending_for("/setup.exe", ""));
    ASSERT_TRUE(bytes) << bytes.error().diagnostic();
    EXPECT_EQ(bytes->size(), 0u);
    EXPECT_TRUE(progress_.chunks.empty());
    EXPECT_EQ(progress_.finished, 1);

    progress_ = {};
    // The signature is for "not empty", so verification fails after the finish callback has run.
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
        // Only what arrived before the drop was reported, and the finish callback never ran.
        EXPECT_LE(progress_.received(), 100000u) << framing;
        EXPECT_EQ(progress_.finished, 0) << framing;
    }
}

TEST_F(PackageDownload, AlteredPackageFailsVerificationAfterTheEnd) {
    constexpr std::size_t kSize = 3 * 1024 * 1024 + 4321;  // hashed partly while it arrives, partly at the end
    server_.set_routes({{"/setup.exe", {{"body_size", kSize}, {"chunk_size", 65536}}}});
    for (const SignatureForm form : kBothForms) {
        // Flips the lowest bit of the first, middle and last byte of the signed copy, so the
        // served body never matches it.
        for (const std::size_t position : {std::size_t{0}, kSize / 2, kSize - 1}) {
            std::string altered = pattern_body(kSize);
            altered[position] ^= 1;
            progress_ = {};
            const auto bytes = download(pending_for("/setup.exe", altered, form));
            ASSERT_FALSE(bytes) << name_of(form) << ", byte " << position;
            EXPECT_EQ(bytes.error().kind(), UpdateErrorKind::Minisign) << name_of(form) << ", byte " << position;
            // All bytes arrive and the finish callback runs before verification refuses the
            // package.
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
    // Valid base64 whose decoded bytes are not UTF-8.
    const std::string not_utf8 = updater_test::base64_of("\xff\xfe not text");
    // Decodes to a minisign comment line with nothing after it.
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
        // Every broken text is found only after the whole body has arrived and the finish callback
        // has run.
        EXPECT_EQ(progress_.received(), kSize) << c.name;
        EXPECT_EQ(progress_.finished, 1) << c.name;
    }
    PendingUpdate pending = good;
    pending.signature = not_utf8;
    progress_ = {};
    // The SignatureUtf8 error carries the base64 text that failed, not the decoded bytes.
    EXPECT_EQ(download(pending).error(), UpdateError::with_text(UpdateErrorKind::SignatureUtf8, not_utf8));

    // Failures of the transfer come first.
    pending.signature = not_base64;
    server_.set_routes({{"/setup.exe", {{"status", 404}}}});
    progress_ = {};
    EXPECT_EQ(download(pending).error().kind(), UpdateErrorKind::Network);
    server_.set_routes({{"/setup.exe", {{"body_size", kSize}, {"drop_after", kSize / 2}}}});
    progress_ = {};
    EXPECT_EQ(download(pending).error().kind(), UpdateErrorKind::HttpClient);
    // progress_ was reset before the dropped download, so this count is for that download alone.
    EXPECT_EQ(progress_.finished, 0);
}

TEST_F(PackageDownload, RequestThatCannotBeSentIsAnHttpClientError) {
    updater_test::RefusingPort refusing;
    PendingUpdate pending = pending_for("/setup.exe", "");
    // Nothing accepts connections on this port, so the request cannot be sent.
    pending.download_url = support::url::parse_url(refusing.url("/setup.exe")).value();
    EXPECT_EQ(download(pending).error().kind(), UpdateErrorKind::HttpClient);

    server_.set_routes({{"/setup.exe", {{"body_size", 64}}}});
    pending = pending_for("/setup.exe", pattern_body(64));
    // A mailto URL cannot serve as a proxy, so the request is refused before it is sent.
    pending.proxy = support::url::parse_url("mailto:proxy@example.com").value();
    EXPECT_EQ(download(pending).error().kind(), UpdateErrorKind::HttpClient);
    pending.proxy.reset();
    // A header value holding CR LF is refused before sending, so it never reaches the server.
    pending.headers = {{"X-Note", "a\r\nX-Injected: 1"}};
    EXPECT_EQ(download(pending).error().kind(), UpdateErrorKind::HttpClient);
    // None of the three attempts, including the refused port, put a request on the server.
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(progress_.finished, 0);
}

TEST_F(PackageDownload, TimeoutStopsASlowServer) {
    // The route's delay outlasts the 300 ms timeout set on the pending update.
    server_.set_routes({{"/setup.exe", {{"body_size", 64}, {"delay", 3}}}});
    PendingUpdate pending = pending_for("/setup.exe", pattern_body(64));
    pending.timeout = std::chrono::milliseconds(300);
    const auto bytes = download(pending);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().kind(), UpdateErrorKind::HttpClient);
    ASSERT_TRUE(bytes.error().carried());
    // The carried error names its kind as the text "Timeout".
    EXPECT_EQ(bytes.error().carried()->kind, "Timeout");
}

TEST_F(PackageDownload, HandsOnlyAVerifiedPackageToTheInstaller) {
    const std::string package = "MZ" + pattern_body(2000);
    // The package is served base64-encoded in the route, so its raw bytes arrive as they are.
    server_.set_routes({{"/setup.exe", {{"body_base64", updater_test::base64_of(package)}}}});
    PendingUpdate pending = pending_for("/setup.exe", package);
    pending.app_name = "Mirelune";
    pending.version = "0.2.0";
    pending.process_args = {"/opt/mirelune/mirelune"};
    int before_exit_runs = 0;
    // The hook must run once, just before the exit callback, and never for a refused package.
    pending.before_exit = [&] { ++before_exit_runs; };
    std::vector<platform::InstallerLaunch> launches;
    std::vector<int> exits;
    // The environment gives the folder where the installer is written, a launcher that records
    // each launch and an exit callback that records each code.
    const InstallEnvironment environment{work_.path(),
                                         [&](const platform::InstallerLaunch& l) {
                                             launches.push_back(l);
                                             return base::ok();
                                         },
                                         [&](int code) { exits.push_back(code); }};

    ASSERT_TRUE(download_and_install_update(pending, progress_.on_chunk(), progress_.on_finished(), environment));
    ASSERT_EQ(launches.size(), 1u);
    // The installer file is named from app_name and version, and its bytes are exactly the
    // verified package.
    EXPECT_EQ(launches[0].file.filename(), "Mirelune-0.2.0-installer.exe");
    EXPECT_EQ(updater_test::read_file(launches[0].file), package);
    // These launch parameters are what the launcher receives for this pending update.
    EXPECT_EQ(launches[0].parameters, "/P /R /UPDATE /ARGS");
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_EQ(before_exit_runs, 1);
    EXPECT_EQ(progress_.finished, 1);

    progress_ = {};
    // The new signature covers the package plus extra bytes, so the served package fails
    // verification.
    pending.signature = signature_of(package + "tampered");
    const auto refused =
        download_and_install_update(pending, progress_.on_chunk(), progress_.on_finished(), environment);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), UpdateErrorKind::Minisign);
    // The launch count, the exit callbacks and the hook count stay as before, so nothing is
    // launched and nothing exits.
    EXPECT_EQ(launches.size(), 1u);
    EXPECT_EQ(before_exit_runs, 1);
}

}  // namespace
}  // namespace updater

namespace updater {
namespace {

// Same helper as in the check tests: the carried error's message, or an empty string.
std::string carried_message(const UpdateError& error) { return error.carried() ? error.carried()->message : ""; }

// Connect limit 1000 ms, idle limit 2 s and total limit 6000 ms, matching the texts of the
// expected timeouts.
constexpr HttpTimeLimits kShortLimits{std::chrono::milliseconds(1000), std::chrono::seconds(2),
                                      std::chrono::milliseconds(6000)};

// Each case ends within the short limits; how long it took is written to the test's record.
TEST_F(PackageDownload, StalledServersEndTheDownload) {
    // 256 KiB, half of which is sent before the stall.
    constexpr std::size_t kSize = 256 * 1024;
    updater_test::SilentPort silent;
    server_.set_routes({{"/head-only", {{"body_size", kSize}, {"stall_after", 0}}},
                        {"/half-body", {{"body_size", kSize}, {"stall_after", kSize / 2}, {"chunk_size", 4096}}}});
    // With one URL there is no next endpoint, so a stall at connect is an error here, unlike
    // during the check.
    const std::string at_connect = silent.url("https", "/setup.exe");
    const struct {
        const char* name;
        std::string url;
        std::string error;
    } cases[] = {
        {"at connect", at_connect, "error sending request for " + at_connect + ": timed out: no connection within 1000 ms"},
        {"after the head", server_.url("/head-only"),
         "error reading the response body from " + server_.url("/head-only") + ": timed out: nothing arrived for 2 s"},
        {"after half the body", server_.url("/half-body"),
         "error reading the response body from " + server_.url("/half-body") + ": timed out: nothing arrived for 2 s"},
    };
    for (const auto& c : cases) {
        // The signature is made for the full body, but every case fails before verification.
        PendingUpdate pending = pending_for("/unused", pattern_body(kSize));
        pending.download_url = support::url::parse_url(c.url).value();
        pending.time_limits = kShortLimits;
        progress_ = {};
        const auto started = std::chrono::steady_clock::now();
        const auto bytes = download(pending);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        RecordProperty(c.name, std::to_string(took.count()) + " ms");
        ASSERT_FALSE(bytes) << c.name;
        EXPECT_EQ(bytes.error().kind(), UpdateErrorKind::HttpClient) << c.name;
        EXPECT_EQ(carried_message(bytes.error()), c.error) << c.name;
        EXPECT_EQ(progress_.finished, 0) << c.name;
    }
    // progress_ is reset for each case, so this checks the last case. Its first kSize / 2 bytes
    // were reported before the stall.
    EXPECT_EQ(progress_.received(), kSize / 2);  // the half that came was reported
}

TEST_F(PackageDownload, PackageAnnouncedBeyondTheLimitIsRefusedBeforeItsBody) {
    const struct {
        const char* length;
        bool refused;
    } cases[] = {{"2147483649", true}, {"18446744073709551615", true}, {"64", false}};
    for (const auto& c : cases) {
        server_.set_routes({{"/setup.exe", {{"body_size", 64}, {"headers", {{"Content-Length", c.length}}}}}});
        progress_ = {};
        const auto bytes = download(pending_for("/setup.exe", pattern_body(64)));
        if (!c.refused) {
            EXPECT_TRUE(bytes) << c.length;
            continue;
        }
        ASSERT_FALSE(bytes) << c.length;
        EXPECT_EQ(bytes.error().kind(), UpdateErrorKind::HttpClient);
        // The refusal comes from the announced length alone, before any chunk is reported.
        EXPECT_EQ(carried_message(bytes.error()), "error reading the response body from " + server_.url("/setup.exe") +
                                                      ": the package is larger than 2147483648 bytes");
        EXPECT_TRUE(progress_.chunks.empty()) << c.length;
        EXPECT_EQ(progress_.finished, 0) << c.length;
    }
}

TEST_F(PackageDownload, TunnelClosedByTheProxyIsAFailedSendNotAStatus) {
    updater_test::TunnelClosingProxy proxy;
    PendingUpdate pending = pending_for("/unused", "");
    // Port 9 is never reached directly; the request goes only to the proxy, which closes the
    // tunnel.
    pending.download_url = support::url::parse_url("https://127.0.0.1:9/setup.exe").value();
    pending.proxy = support::url::parse_url(proxy.url()).value();
    const auto bytes = download(pending);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().kind(), UpdateErrorKind::HttpClient) << bytes.error().diagnostic();
    ASSERT_TRUE(bytes.error().carried());
    // A closed tunnel is a failed send of kind "Request", not a status answer from the proxy.
    EXPECT_EQ(bytes.error().carried()->kind, "Request");
    EXPECT_TRUE(carried_message(bytes.error()).starts_with("error sending request for https://127.0.0.1:9/setup.exe: "))
        << bytes.error().diagnostic();
    EXPECT_EQ(proxy.tunnels(), 1);
}

// An endless package (and an endless manifest) under an address-space limit: the limit is
// reached before the package's own, the download ends with its error and the process
// lives on. The child ends with 0 only when both answers are the expected errors.
TEST_F(PackageDownload, EndlessBodiesUnderAnAddressSpaceLimitEndOnlyTheRequest) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // An endless body sent 1 MiB (1 << 20 bytes) at a time until the connection closes.
    server_.set_routes({{"/endless", {{"body_size", 1}, {"endless", true}, {"framing", "close"}, {"chunk_size", 1 << 20}}}});
    // The signature covers the empty string, but the download is expected to fail before any
    // verification.
    const PendingUpdate pending = pending_for("/endless", "", SignatureForm::Prehashed);
    // The child raises its address-space limit to what is mapped now plus 768 MiB. That is below
    // the package limit of 2147483648 bytes, so memory runs out first and the error must say the
    // package does not fit. The manifest read through the same route must still stop at its
    // 4194304-byte body limit. Each mismatch is printed to stderr, and only exit code 0 passes.
    EXPECT_EXIT(
        {
            rlimit limit{};
            ::getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = static_cast<rlim_t>(mapped_bytes()) + (std::size_t{768} << 20);
            ::setrlimit(RLIMIT_AS, &limit);
            const auto package = download_update(pending, [](std::size_t, std::optional<std::uint64_t>) {}, [] {});
            const bool package_refused =
                !package && package.error().kind() == UpdateErrorKind::HttpClient &&
                carried_message(package.error()) == "error reading the response body from " + server_.url("/endless") +
                                                        ": the package does not fit in memory";
            if (!package_refused) std::fprintf(stderr, "package: %s\n", package ? "read" : package.error().diagnostic().c_str());

            UpdateClientBuilder builder;
            builder.settings.endpoints = {support::url::parse_url(server_.url("/endless")).value()};
            builder.settings.dangerous_insecure_transport_protocol = true;
            builder.current_version = support::semver::parse_version("0.1.0").value();
            builder.executable_path = "/opt/mirelune/mirelune";
            const auto checked = check_for_update(build_update_client(std::move(builder)).value());
            const bool manifest_refused =
                !checked && checked.error().kind() == UpdateErrorKind::HttpClient &&
                carried_message(checked.error()) == "error reading the response body from " + server_.url("/endless") +
                                                        ": the body is larger than 4194304 bytes";
            if (!manifest_refused) std::fprintf(stderr, "manifest: %s\n", checked ? "read" : checked.error().diagnostic().c_str());
            std::exit(package_refused && manifest_refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace updater
