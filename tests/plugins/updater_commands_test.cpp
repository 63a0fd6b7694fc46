// The updater's install command and the resource table: which entries it needs, in which
// order it looks them up, and what it leaves behind when the hand-over returns or fails.
#include "lumen/bridge/bridge_fixtures.hpp"
#include "plugins/test_app.hpp"
#include "plugins/updater/updater_commands.hpp"
#include "plugins/updater/updater_resources.hpp"
#include "lumen/bridge/command_response.hpp"
#include "lumen/bridge/page_channel.hpp"
#include "plugins/updater/request_pool.hpp"
#include "plugins/updater/updater_state.hpp"
#include "updater/loopback_server.hpp"
#include "updater/temp_folder.hpp"

#include <gtest/gtest.h>

#include <future>

namespace plugins::updater {
namespace {

using nlohmann::json;

class InstallCommand : public ::testing::Test {
protected:
    InstallCommand() {
        context_ = std::make_shared<UpdaterCommandContext>(UpdaterCommandContext{testing::idle_app(), {}});
        context_->install_environment.temp_root = temp_.path();
        context_->install_environment.start_installer = [this](const platform::InstallerLaunch&) -> base::Status<std::string> {
            ++started_;
            return base::ok();
        };
        context_->install_environment.exit_process = [](int) {};  // returns, as nowhere in the program
    }

    lumen::ResourceId store_pending() {
        ::updater::PendingUpdate pending;
        pending.app_name = "Mirelune";
        pending.version = "0.2.0";
        return view_->resources().add(std::make_shared<PendingUpdateResource>(std::move(pending))).value();
    }

    lumen::ResourceId store_package(std::string_view bytes) {
        ::updater::PackageBuffer buffer;
        EXPECT_TRUE(buffer.append({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
        return view_->resources().add(std::make_shared<DownloadedPackage>(std::move(buffer))).value();
    }

    // Runs the command and waits for its one answer: the value, or the error as text.
    lumen::CommandResponse run(const json& args) {
        std::promise<lumen::CommandResponse> answered;
        auto responder = std::make_shared<lumen::CommandResponder>(
            [&answered](lumen::CommandResponse response) { answered.set_value(std::move(response)); });
        lumen::CommandInvocation invocation{lumen::CommandMessage{view_, "install", args, {}},
                                            lumen::CommandReplier{view_, 1, 2, "install", responder}, std::nullopt};
        responder.reset();
        EXPECT_TRUE(handle_updater_command(context_, invocation));
        return answered.get_future().get();
    }

    updater_test::TempFolder temp_;
    std::shared_ptr<UpdaterCommandContext> context_;
    std::shared_ptr<bridge_test::FakePageView> view_ = std::make_shared<bridge_test::FakePageView>();
    int started_ = 0;
};

TEST_F(InstallCommand, ReturningHandOverReleasesThePackageAndKeepsTheUpdate) {
    const lumen::ResourceId update = store_pending();
    const lumen::ResourceId bytes = store_package("MZ an installer");
    const lumen::CommandResponse answer = run({{"updateRid", update}, {"bytesRid", bytes}});
    EXPECT_EQ(answer.status, lumen::ReplyStatus::Ok);
    EXPECT_EQ(answer.value, nullptr);
    EXPECT_EQ(started_, 1);
    EXPECT_TRUE(view_->resources().get<PendingUpdateResource>(update));
    EXPECT_FALSE(view_->resources().get<DownloadedPackage>(bytes));
}

TEST_F(InstallCommand, FailedHandOverKeepsBothEntries) {
    const lumen::ResourceId update = store_pending();
    const lumen::ResourceId bytes = store_package("PK\x03");  // too short for an archive
    const lumen::CommandResponse answer = run({{"updateRid", update}, {"bytesRid", bytes}});
    EXPECT_EQ(answer.status, lumen::ReplyStatus::Error);
    EXPECT_EQ(answer.value, "invalid updater binary format");
    EXPECT_EQ(started_, 0);
    EXPECT_EQ(view_->resources().size(), 2u);
}

TEST_F(InstallCommand, IdsAreCheckedByTypeUpdateFirst) {
    const lumen::ResourceId update = store_pending();
    const lumen::ResourceId bytes = store_package("MZ");
    const struct {
        json args;
        std::string error;
    } cases[] = {
        {{{"updateRid", update}, {"bytesRid", update}}, "The resource id " + std::to_string(update) + " is invalid."},
        {{{"updateRid", bytes}, {"bytesRid", bytes}}, "The resource id " + std::to_string(bytes) + " is invalid."},
        {{{"updateRid", 999}, {"bytesRid", 998}}, "The resource id 999 is invalid."},
        {{{"updateRid", update}}, "invalid args `bytesRid` for command `install`: command install missing required key bytesRid"},
    };
    for (const auto& c : cases) {
        const lumen::CommandResponse answer = run(c.args);
        EXPECT_EQ(answer.status, lumen::ReplyStatus::Error) << c.args;
        EXPECT_EQ(answer.value, c.error) << c.args;
    }
    EXPECT_EQ(started_, 0);
    EXPECT_EQ(view_->resources().size(), 2u);
}

}  // namespace
}  // namespace plugins::updater

namespace plugins::updater {
namespace {

using updater_test::LoopbackServer;

json manifest(std::size_t extra_depth = 0) {
    json m = {{"version", "0.2.0"},
              {"notes", "Release notes"},
              {"platforms",
               {{"windows-x86_64", {{"url", "https://dl.example/Mirelune-setup.exe"}, {"signature", "c2lnbmF0dXJl"}}}}}};
    if (extra_depth == 0) return m;
    std::string text = m.dump();
    text.pop_back();
    return {{"body", text + ",\"extra\":" + std::string(extra_depth, '[') + std::string(extra_depth, ']') + "}"}};
}

// The page's commands against the loopback server, from an application whose updater
// settings name it (over plain http, which the settings allow).
class PageCommands : public ::testing::Test {
protected:
    PageCommands() {
        lumen::AppContext app_context = testing::test_context();
        app_context.package_identity.package_version = support::semver::parse_version("0.1.0").value();
        auto shared = std::make_shared<lumen::AppShared>(std::move(app_context), lumen::CommandKey::draw().value());
        testing::IdleApps::instance().keep(shared);
        lumen::ApplicationHandle app(std::move(shared));
        UpdaterState state;
        state.settings.endpoints = {support::url::parse_url(server_.url("/latest.json")).value()};
        state.settings.pubkey = "k";
        state.settings.dangerous_insecure_transport_protocol = true;
        app.state().manage(std::make_shared<UpdaterState>(std::move(state)));
        context_ = std::make_shared<UpdaterCommandContext>(UpdaterCommandContext{app, {}});
        context_->time_limits = {std::chrono::milliseconds(1000), std::chrono::seconds(2), std::chrono::milliseconds(5000)};
    }

    // Starts the command; its one answer arrives through the future.
    std::future<lumen::CommandResponse> start(const std::string& command, const json& args) {
        auto answered = std::make_shared<std::promise<lumen::CommandResponse>>();
        auto responder = std::make_shared<lumen::CommandResponder>(
            [answered](lumen::CommandResponse response) { answered->set_value(std::move(response)); });
        lumen::CommandInvocation invocation{lumen::CommandMessage{view_, command, args, {}},
                                            lumen::CommandReplier{view_, 1, 2, command, responder}, std::nullopt};
        responder.reset();
        EXPECT_TRUE(handle_updater_command(context_, invocation));
        return answered->get_future();
    }

    lumen::CommandResponse run(const std::string& command, const json& args) {
        auto answer = start(command, args);
        EXPECT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready) << command << " " << args;
        return answer.get();
    }

    LoopbackServer server_;
    std::shared_ptr<UpdaterCommandContext> context_;
    std::shared_ptr<bridge_test::FakePageView> view_ = std::make_shared<bridge_test::FakePageView>();
};

TEST_F(PageCommands, CheckAnswersTheMetadataInItsMemberOrder) {
    server_.set_routes({{"/latest.json", {{"body", manifest().dump()}}}});
    const lumen::CommandResponse found = run("check", json::object());
    ASSERT_EQ(found.status, lumen::ReplyStatus::Ok) << found.value;
    const std::string rid = found.value.at("rid").dump();
    EXPECT_EQ(lumen::response_value_text(found), R"({"rid":)" + rid +
                                                     R"(,"available":true,"currentVersion":"0.1.0","version":"0.2.0",)"
                                                     R"("date":null,"body":"Release notes"})");

    server_.set_routes({{"/latest.json", {{"status", 204}}}});
    const lumen::CommandResponse none = run("check", json::object());
    EXPECT_EQ(lumen::response_value_text(none),
              R"({"rid":null,"available":false,"currentVersion":"","version":"","date":null,"body":null})");
}

TEST_F(PageCommands, TargetAndTimeoutMustBeWhatTheirNamesSay) {
    server_.set_routes({{"/latest.json", {{"status", 204}}}});
    const std::string target_error = "invalid args `target` for command `check`: invalid value: string ";
    const std::string target_expected = ", expected a target of letters, digits, `-`, `_` and `.`";
    const struct {
        json args;
        std::string error;  // empty: answered
    } cases[] = {
        {{{"target", "evil.example/x#"}}, target_error + R"("evil.example/x#")" + target_expected},
        {{{"target", "windows x86_64"}}, target_error + R"("windows x86_64")" + target_expected},
        {{{"target", "a?b"}}, target_error + R"("a?b")" + target_expected},
        {{{"target", "%7B"}}, target_error + R"("%7B")" + target_expected},
        {{{"target", ""}}, target_error + R"("")" + target_expected},
        {{{"timeout", 0}},
         "invalid args `timeout` for command `check`: invalid value: integer `0`, expected a timeout of at least 1 "
         "millisecond"},
        {{{"target", "linux-aarch_64.v2"}, {"timeout", 5000}}, ""},
        {{{"timeout", 18446744073709551615ull}}, ""},
    };
    for (const auto& c : cases) {
        const lumen::CommandResponse answer = run("check", c.args);
        if (c.error.empty()) {
            EXPECT_EQ(answer.status, lumen::ReplyStatus::Ok) << c.args << ": " << answer.value;
        } else {
            EXPECT_EQ(answer.status, lumen::ReplyStatus::Error) << c.args;
            EXPECT_EQ(answer.value, c.error) << c.args;
        }
    }
    EXPECT_EQ(server_.requests().size(), 2u);  // only the allowed ones asked

    const lumen::CommandResponse download = run(
        "download", {{"rid", 1}, {"onEvent", std::string(lumen::PageChannel::kArgumentPrefix) + "7"}, {"timeout", 0}});
    EXPECT_EQ(download.value,
              "invalid args `timeout` for command `download`: invalid value: integer `0`, expected a timeout of at "
              "least 1 millisecond");
}

TEST_F(PageCommands, ManifestNestedTooDeepIsRefusedBeforeItIsKept) {
    server_.set_routes({{"/latest.json", manifest(1'000'000)}});
    const lumen::CommandResponse deep = run("check", json::object());
    EXPECT_EQ(deep.status, lumen::ReplyStatus::Error);
    EXPECT_EQ(deep.value, "error decoding the response body of " + server_.url("/latest.json") +
                              ": nested deeper than 128 arrays or objects");
    EXPECT_EQ(view_->resources().size(), 0u);

    server_.set_routes({{"/latest.json", manifest(127)}});
    const lumen::CommandResponse allowed = run("check", json::object());
    ASSERT_EQ(allowed.status, lumen::ReplyStatus::Ok) << allowed.value;
    EXPECT_EQ(view_->resources().size(), 1u);
}

// Checks through a proxy that never answers wait on the updater's own threads: the task
// runtime's workers stay free for other commands, and a check beyond the bounds is
// refused at once.
TEST_F(PageCommands, StalledChecksHoldNoTaskWorker) {
    updater_test::SilentPort proxy;
    const json through_proxy = {{"proxy", proxy.url("http", "")}};
    std::vector<std::future<lumen::CommandResponse>> stalled;
    for (std::size_t i = 0; i < kRequestThreads + kWaitingRequests; ++i) stalled.push_back(start("check", through_proxy));

    const lumen::CommandResponse refused = run("check", through_proxy);
    EXPECT_EQ(refused.status, lumen::ReplyStatus::Error);
    EXPECT_EQ(refused.value, "the updater is busy: 8 requests run and 56 wait; try again later");

    // The install command runs on the task runtime, which the stalled checks leave alone.
    auto other = start("install", {{"updateRid", 999}, {"bytesRid", 998}});
    ASSERT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(other.get().value, "The resource id 999 is invalid.");
    for (auto& check : stalled) EXPECT_EQ(check.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    // Each stalled check still gets its one answer once its connection limit has run out,
    // and none is left running in the network library when the test ends.
    for (auto& check : stalled) {
        ASSERT_EQ(check.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(check.get().status, lumen::ReplyStatus::Error);
    }
}

}  // namespace
}  // namespace plugins::updater
