// The updater's install command and the resource table: which entries it needs, in which
// order it looks them up, and what it leaves behind when the hand-over returns or fails.
#include "lumen/bridge/bridge_fixtures.hpp"
#include "plugins/test_app.hpp"
#include "plugins/updater/updater_commands.hpp"
#include "plugins/updater/updater_resources.hpp"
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
        buffer.append({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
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
