// The shell plug-in's commands: open through a named program or refused by the scope,
// argument errors, the refused process commands, and a handler used before set-up.
#include "lumen/bridge/bridge_fixtures.hpp"
#include "plugins/shell/shell_commands.hpp"
#include "plugins/shell/shell_plugin_hooks.hpp"
#include "plugins/shell/shell_setup.hpp"
#include "plugins/test_app.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace plugins::shell {
namespace {

using bridge_test::Replies;
using nlohmann::json;

struct Answer {
    bool taken = false;
    std::shared_ptr<Replies> replies = std::make_shared<Replies>();
    const lumen::CommandResponse& only() const { return replies->responses.at(0); }
};

Answer call(const ShellState& state, const std::string& command, lumen::CommandPayload payload) {
    Answer answer;
    auto invocation = bridge_test::invocation(answer.replies, command, std::move(payload));
    answer.taken = handle_shell_command(state, invocation);
    return answer;
}

std::shared_ptr<ShellState> shell_state(lumen::ApplicationHandle& app, const char* slice = "null") {
    return set_up_shell(app, json::parse(slice)).value();
}

class ShellCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("shell-commands-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        // Records how many arguments it got and each of them, one a line.
        script_ = folder_ / "record.sh";
        std::ofstream(script_) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$0.out\"\n";
        std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string recorded(std::chrono::milliseconds wait = std::chrono::seconds(5)) const {
        const auto out = std::filesystem::path(script_.string() + ".out");
        for (auto waited = std::chrono::milliseconds(0); waited < wait; waited += std::chrono::milliseconds(20)) {
            if (std::filesystem::exists(out)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                std::stringstream text;
                text << std::ifstream(out).rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "";
    }

    std::filesystem::path folder_;
    std::filesystem::path script_;
    lumen::ApplicationHandle app_ = testing::idle_app();
};

TEST_F(ShellCommandsTest, OpenWithAProgramStartsItWithThePathAsItsOneArgument) {
    const std::string path = "https://a.example/?q=1;touch pwned&x=$(id) 'quoted'";
    const Answer answer = call(*shell_state(app_), "open", json{{"path", path}, {"with", script_.string()}});
    ASSERT_TRUE(answer.taken);
    EXPECT_EQ(answer.only().status, lumen::ReplyStatus::Ok);
    EXPECT_TRUE(answer.only().value.is_null());
    EXPECT_EQ(recorded(), "1\n" + path + "\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ShellCommandsTest, ScopeRefusesAPathBeforeAnythingIsStarted) {
    const auto state = shell_state(app_, R"({"open": true})");
    const Answer refused = call(*state, "open", json{{"path", "file:///etc/passwd"}, {"with", script_.string()}});
    EXPECT_EQ(refused.only().status, lumen::ReplyStatus::Error);
    EXPECT_EQ(refused.only().value,
              R"(the path `file:///etc/passwd` is not allowed by the open scope `^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+`)");
    EXPECT_EQ(recorded(std::chrono::milliseconds(300)), "");

    const Answer allowed = call(*state, "open", json{{"path", "mailto:ab@example.com"}, {"with", script_.string()}});
    EXPECT_EQ(allowed.only().status, lumen::ReplyStatus::Ok);
    EXPECT_EQ(recorded(), "1\nmailto:ab@example.com\n");
}

TEST_F(ShellCommandsTest, OpenAnswersArgumentAndStartErrors) {
    const auto state = shell_state(app_);
    const struct {
        lumen::CommandPayload payload;
        std::string error;
    } cases[] = {
        {json::object(), "invalid args `path` for command `open`: command open missing required key path"},
        {json{{"path", 5}}, "invalid args `path` for command `open`: invalid type: integer `5`, expected a borrowed string"},
        {json{{"path", "https://a.example/"}, {"with", true}},
         "invalid args `with` for command `open`: invalid type: boolean `true`, expected a borrowed string"},
        {lumen::CommandBytes{1, 2}, "invalid args `path` for command `open`: command open expected a value for key path but the IPC call used a bytes payload"},
        {json{{"path", "https://a.example/"}, {"with", "no-such-program-anywhere"}},
         "failed to open `https://a.example/` with `no-such-program-anywhere`: program not found"},
    };
    for (const auto& c : cases) {
        const Answer answer = call(*state, "open", c.payload);
        ASSERT_TRUE(answer.taken);
        ASSERT_EQ(answer.replies->responses.size(), 1u);
        EXPECT_EQ(answer.only().status, lumen::ReplyStatus::Error) << c.error;
        EXPECT_EQ(answer.only().value, c.error);
    }
}

TEST_F(ShellCommandsTest, ProcessCommandsAreRefusedNamingTheCommandAndOthersDeclined) {
    const auto state = shell_state(app_);
    for (const char* command : {"execute", "spawn", "stdin_write", "kill"}) {
        const Answer answer = call(*state, command, json{{"program", script_.string()}, {"args", json::array()}});
        ASSERT_TRUE(answer.taken) << command;
        EXPECT_EQ(answer.only().status, lumen::ReplyStatus::Error);
        EXPECT_EQ(answer.only().value,
                  std::string("shell command `") + command + "` refused: no shell scope entry allows any program");
    }
    EXPECT_EQ(recorded(std::chrono::milliseconds(300)), "");
    const Answer other = call(*state, "Open", json{{"path", "https://a.example/"}});
    EXPECT_FALSE(other.taken);
    EXPECT_TRUE(other.replies->responses.empty());
}

TEST_F(ShellCommandsTest, HandlerFindsTheStateStoredAtSetUp) {
    const ShellPluginHooks hooks = make_shell_plugin_hooks();
    auto replies = std::make_shared<Replies>();
    auto before = bridge_test::invocation(replies, "open", json{{"path", "x"}, {"with", script_.string()}});
    EXPECT_TRUE(hooks.command_handler(before));
    EXPECT_EQ(replies->responses.at(0).value, "the shell plug-in has not been set up");

    ASSERT_TRUE(hooks.set_up(app_, nullptr));
    auto after = bridge_test::invocation(replies, "open", json{{"path", "x"}, {"with", script_.string()}});
    EXPECT_TRUE(hooks.command_handler(after));
    EXPECT_EQ(replies->responses.at(1).status, lumen::ReplyStatus::Ok);
    EXPECT_EQ(recorded(), "1\nx\n");
}

}  // namespace
}  // namespace plugins::shell
