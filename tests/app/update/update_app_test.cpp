#include "app/update/update_app.hpp"

#include "app/update/test_application.hpp"
#include "plugins/updater/updater_state.hpp"
#include "updater/loopback_server.hpp"
#include "updater/minisign_tool.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <regex>
#include <sstream>

namespace {

using nlohmann::json;
using plugins::dialog::MessageButtons;
using plugins::dialog::MessageDialog;
using plugins::dialog::MessageKind;
using updater::UpdateErrorKind;

const std::string kCheckTarget = "/windows/x86_64/0.1.0";
const std::string kPackage = "MZ stand-in for an installer, twenty-odd bytes and a few more";

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The routine against a loopback update server, with the dialogs answered from a list,
// the installer start, the process exit and the restart recorded instead of done.
class UpdateApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        keys_folder_ = std::make_unique<updater_test::TempFolder>();
        keys_ = updater_test::generate_key_pair(keys_folder_->path(), "release");
    }
    static void TearDownTestSuite() { keys_folder_.reset(); }

    void SetUp() override {
        updater_state->settings.pubkey = updater_test::base64_of(updater_test::read_file(keys_.public_key));
        set_endpoints({server.url("/{{target}}/{{arch}}/{{current_version}}")});
        handle.state().manage(updater_state);
        handle.state().manage(std::make_shared<plugins::dialog::DialogComponent>(handle));

        hooks.show_dialog = [this](const MessageDialog& dialog) {
            shown.push_back(dialog);
            if (answers.empty()) {
                ADD_FAILURE() << "an unexpected dialog: " << dialog.message;
                return false;
            }
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
        hooks.install_environment.temp_root = temp.path();
        hooks.install_environment.start_installer = [this](const platform::InstallerLaunch& launch) {
            launches.push_back(launch);
            return base::ok();
        };
        hooks.install_environment.exit_process = [this](int code) { exit_codes.push_back(code); };
        hooks.restart = [this](const lumen::ApplicationHandle&) { ++restarts; };
    }

    // The dialog component holds a handle on the application it is stored in.
    void TearDown() override { handle.state().clear(); }

    void set_endpoints(const std::vector<std::string>& endpoints) {
        updater_state->settings.endpoints.clear();
        for (const auto& endpoint : endpoints) {
            updater_state->settings.endpoints.push_back(support::url::parse_url(endpoint).value());
        }
    }

    std::string signature_of(std::string_view bytes) {
        const auto file = temp.path() / "signed.bin";
        updater_test::write_file(file, bytes);
        const auto signature = updater_test::sign_file(keys_, file, updater_test::SignatureForm::Prehashed);
        return updater_test::base64_of(updater_test::read_file(signature));
    }

    // Offers version 0.2.0 with `package` (signed as `signed_bytes`), served as `route`.
    void offer_release(json route, std::string_view signed_bytes = kPackage) {
        const json manifest = {{"version", "0.2.0"},
                               {"notes", "the notes"},
                               {"platforms",
                                {{"windows-x86_64", {{"url", server.url("/package")}, {"signature", signature_of(signed_bytes)}}}}}};
        if (!route.contains("body") && !route.contains("status")) route["body"] = kPackage;
        server.set_routes({{kCheckTarget, {{"body", manifest.dump()}}}, {"/package", route}});
    }

    base::Status<updater::UpdateError> run_update() {
        ::testing::internal::CaptureStdout();
        auto result = mirelune::update::update_app(handle, hooks);
        out = ::testing::internal::GetCapturedStdout();
        return result;
    }

    bool package_requested() const {
        for (const auto& request : server.requests()) {
            if (request.target == "/package") return true;
        }
        return false;
    }

    // Every progress line counts up to `total_bytes`, each ending with `total`.
    void expect_progress_lines(const std::vector<std::string>& lines, std::size_t total_bytes, const std::string& total) {
        ASSERT_GE(lines.size(), 1u);
        const std::regex progress("downloaded ([0-9]+) from " + std::regex_replace(total, std::regex("[()]"), "\\$&"));
        std::uint64_t previous = 0;
        for (const auto& line : lines) {
            std::smatch match;
            ASSERT_TRUE(std::regex_match(line, match, progress)) << line;
            const std::uint64_t downloaded = std::stoull(match[1]);
            EXPECT_GT(downloaded, previous) << "the first line already counts its chunk";
            previous = downloaded;
        }
        EXPECT_EQ(previous, total_bytes);
    }

    static inline std::unique_ptr<updater_test::TempFolder> keys_folder_;
    static inline updater_test::MinisignKeyPair keys_;

    updater_test::LoopbackServer server;
    updater_test::TempFolder temp;
    std::shared_ptr<lumen::AppShared> shared =
        update_test::make_test_application({"/opt/mirelune/mirelune", "--flag"});
    lumen::ApplicationHandle handle{shared};
    std::shared_ptr<plugins::updater::UpdaterState> updater_state = std::make_shared<plugins::updater::UpdaterState>();
    mirelune::update::UpdateFlowHooks hooks;

    std::deque<bool> answers;
    std::vector<MessageDialog> shown;
    std::vector<platform::InstallerLaunch> launches;
    std::vector<int> exit_codes;
    int restarts = 0;
    std::string out;
};

void expect_confirm_dialog(const MessageDialog& dialog) {
    EXPECT_EQ(dialog.message, "检测到新版本，是否立即更新？");
    EXPECT_EQ(dialog.title, "应用升级");
    EXPECT_EQ(dialog.kind, MessageKind::Info);
    EXPECT_EQ(dialog.buttons.kind, MessageButtons::Kind::OkCancelCustom);
    EXPECT_EQ(dialog.buttons.ok_label, "确定");
    EXPECT_EQ(dialog.buttons.cancel_label, "取消");
}

TEST_F(UpdateApp, DeclinedUpdateDownloadsAndWritesNothing) {
    offer_release({});
    answers = {false};
    ASSERT_TRUE(run_update());
    ASSERT_EQ(shown.size(), 1u);
    expect_confirm_dialog(shown[0]);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(package_requested());
    EXPECT_TRUE(launches.empty());
}

TEST_F(UpdateApp, AcceptedUpdateIsDownloadedVerifiedAndHandedOver) {
    // Where the install returns: the notice, then the restart only when it is confirmed.
    for (const bool restart_confirmed : {false, true}) {
        SCOPED_TRACE(restart_confirmed);
        shown.clear();
        launches.clear();
        exit_codes.clear();
        restarts = 0;
        offer_release({{"chunk_size", 8}});
        answers = {true, restart_confirmed};
        ASSERT_TRUE(run_update());

        auto lines = lines_of(out);
        ASSERT_GE(lines.size(), 3u) << out;
        EXPECT_EQ(lines[lines.size() - 2], "download finished");
        EXPECT_EQ(lines.back(), "update installed");
        lines.resize(lines.size() - 2);
        expect_progress_lines(lines, kPackage.size(), "Some(" + std::to_string(kPackage.size()) + ")");

        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].file.filename(), "Mirelune-0.2.0-installer.exe");
        EXPECT_EQ(updater_test::read_file(launches[0].file), kPackage);
        EXPECT_EQ(launches[0].parameters, "/P /R /UPDATE /ARGS --flag");
        EXPECT_EQ(exit_codes, std::vector<int>{0});

        ASSERT_EQ(shown.size(), 2u);
        expect_confirm_dialog(shown[0]);
        EXPECT_EQ(shown[1].message, "升级成功");
        EXPECT_EQ(shown[1].title, "提示");
        EXPECT_EQ(shown[1].kind, MessageKind::Info);
        EXPECT_EQ(shown[1].buttons.kind, MessageButtons::Kind::OkCustom);
        EXPECT_EQ(shown[1].buttons.ok_label, "确定");
        EXPECT_EQ(restarts, restart_confirmed ? 1 : 0);
    }
}

TEST_F(UpdateApp, PackageWithoutLengthEndsEveryProgressLineWithNone) {
    offer_release({{"framing", "chunked"}, {"chunk_size", 16}});
    answers = {true, false};
    ASSERT_TRUE(run_update());
    auto lines = lines_of(out);
    ASSERT_GE(lines.size(), 3u) << out;
    lines.resize(lines.size() - 2);
    expect_progress_lines(lines, kPackage.size(), "None");
}

TEST_F(UpdateApp, PackageThatDoesNotVerifyFailsWithMinisignAfterTheDownload) {
    offer_release({}, "other bytes than the package");
    answers = {true};
    const auto result = run_update();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), UpdateErrorKind::Minisign) << result.error().diagnostic();
    auto lines = lines_of(out);
    ASSERT_GE(lines.size(), 2u) << out;
    EXPECT_EQ(lines.back(), "download finished");
    lines.pop_back();
    expect_progress_lines(lines, kPackage.size(), "Some(" + std::to_string(kPackage.size()) + ")");
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(UpdateApp, NoNewerReleaseIsQuiet) {
    const json same_version = {{"version", "0.1.0"}, {"url", server.url("/package")}, {"signature", "x"}};
    for (const json& check : std::vector<json>{{{"status", 204}}, {{"body", same_version.dump()}}}) {
        SCOPED_TRACE(check.dump());
        server.set_routes({{kCheckTarget, check}});
        ASSERT_TRUE(run_update());
        EXPECT_EQ(out, "");
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(package_requested());
}

TEST_F(UpdateApp, FailuresEndTheRoutineWithTheirError) {
    set_endpoints({});
    auto result = run_update();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().diagnostic(), "EmptyEndpoints");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(shown.empty());

    set_endpoints({server.url("/{{target}}/{{arch}}/{{current_version}}")});
    offer_release({{"status", 404}, {"body", "gone"}});
    answers = {true};
    result = run_update();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().diagnostic(), "Network(\"Download request failed with status: 404 Not Found\")");
    EXPECT_EQ(out, "");
    EXPECT_TRUE(launches.empty());
}

}  // namespace
