// The shell plug-in's set-up (settings, open scope, state) and its exit hook.
#include "plugins/shell/open_pattern.hpp"
#include "plugins/shell/shell_settings.hpp"
#include "plugins/shell/shell_setup.hpp"
#include "plugins/shell/shell_state.hpp"
#include "plugins/test_app.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace plugins::shell {
namespace {

using nlohmann::json;

std::shared_ptr<ShellState> set_up(lumen::ApplicationHandle& app, const char* slice) {
    auto state = set_up_shell(app, json::parse(slice));
    EXPECT_TRUE(state) << slice;
    EXPECT_EQ(*state, app.state().get<ShellState>());
    return *state;
}

TEST(ShellSetUp, OpenSettingGivesTheScopePattern) {
    const struct {
        const char* slice;
        std::optional<std::string> pattern;
    } cases[] = {
        {"null", std::nullopt},
        {"{}", std::nullopt},
        {R"({"open": null})", std::nullopt},
        {R"({"open": false})", std::nullopt},
        {R"({"open": true})", R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)"},
        {R"({"open": "https://docs\\.example/.*"})", R"(^https://docs\.example/.*$)"},
    };
    for (const auto& c : cases) {
        lumen::ApplicationHandle app = testing::idle_app();
        const auto state = set_up(app, c.slice);
        ASSERT_EQ(state->open_scope.has_value(), c.pattern.has_value()) << c.slice;
        if (c.pattern) {
            EXPECT_EQ(state->open_scope->source(), *c.pattern) << c.slice;
        }
        EXPECT_EQ(state->children.size(), 0u);
    }
}

TEST(ShellSetUp, ScopeOfOpenTrueAdmitsOnlyWebMailAndPhoneAddresses) {
    lumen::ApplicationHandle app = testing::idle_app();
    const auto scope = *set_up(app, R"({"open": true})")->open_scope;
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://example.com/", true},
        {"http://example.com", true},
        {"mailto:ab@example.com", true},
        {"tel:+4930123", false},  // "+" is no word character
        {"tel:030123", true},
        {"mailto:a", false},       // one name character and nothing after it
        {"https://-example.com", false},
        {"https://e", false},
        {"https://e\n", false},    // the last character may not be a line feed
        {"HTTPS://example.com", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com", false},
        {"javascript:alert(1)", false},
        {"https://例子.测试/", false},  // \w is ASCII only
    };
    for (const auto& c : cases) EXPECT_EQ(scope.matches(c.address), c.allowed) << c.address;
}

TEST(ShellSetUp, TextScopeMustMatchTheWholeAddress) {
    lumen::ApplicationHandle app = testing::idle_app();
    const auto scope = *set_up(app, R"({"open": "https://docs\\.example/[a-z]+"})")->open_scope;
    EXPECT_TRUE(scope.matches("https://docs.example/guide"));
    EXPECT_FALSE(scope.matches("https://docs.example/guide/2"));
    EXPECT_FALSE(scope.matches("see https://docs.example/guide"));
    EXPECT_FALSE(scope.matches("https://docs.example/\xff"));  // not UTF-8
}

TEST(ShellSetUpDeathTest, PatternThatDoesNotCompileIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    lumen::ApplicationHandle app = testing::idle_app();
    EXPECT_EXIT((void)set_up_shell(app, json::parse(R"({"open": "(unclosed"})")), ::testing::ExitedWithCode(101),
                "invalid regex missing closing parenthesis at offset 11");
}

TEST(ShellSetUp, KeepsTheStateStoredFirst) {
    lumen::ApplicationHandle app = testing::idle_app();
    const auto first = set_up(app, R"({"open": true})");
    const auto second = set_up(app, "null");
    EXPECT_EQ(first, second);
    EXPECT_TRUE(second->open_scope.has_value());
}

class CountingChild final : public ShellChild {
public:
    CountingChild(std::atomic<int>& kills, bool fails) : kills_(kills), fails_(fails) {}
    base::Status<std::string> kill() override {
        ++kills_;
        if (fails_) return base::err(std::string("no such process"));
        return base::ok();
    }

private:
    std::atomic<int>& kills_;
    bool fails_;
};

TEST(ShellExitHook, ExitEventTakesEveryChildOutAndAsksEachToEnd) {
    lumen::ApplicationHandle app = testing::idle_app();
    const auto state = set_up(app, "null");
    std::atomic<int> kills = 0;
    state->children.insert(11, std::make_unique<CountingChild>(kills, false));
    state->children.insert(12, std::make_unique<CountingChild>(kills, true));  // a failure stops nothing
    state->children.insert(13, std::make_unique<CountingChild>(kills, false));

    for (const lumen::LoopEvent& other : {lumen::LoopEvent{lumen::ReadyEvent{}},
                                          lumen::LoopEvent{lumen::ExitRequestedEvent{0}},
                                          lumen::LoopEvent{lumen::WindowEvent{"main", lumen::WindowEventKind::Destroyed}}})
        kill_shell_children(app, other);
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(state->children.size(), 3u);

    kill_shell_children(app, lumen::ExitEvent{0});
    EXPECT_EQ(kills, 3);
    EXPECT_EQ(state->children.size(), 0u);
    kill_shell_children(app, lumen::ExitEvent{0});
    EXPECT_EQ(kills, 3);
}

TEST(ShellExitHookDeathTest, ExitWithoutShellStateIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    lumen::ApplicationHandle app = testing::idle_app();
    EXPECT_EXIT(kill_shell_children(app, lumen::ExitEvent{0}), ::testing::ExitedWithCode(101),
                "state of type `plugins::shell::ShellState` was looked up before it was stored");
}

}  // namespace
}  // namespace plugins::shell
