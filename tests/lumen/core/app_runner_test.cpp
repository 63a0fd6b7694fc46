/*
 * Drives the app runner through FakeRuntime, which has no display. Each runner test builds an
 * AppBuilder, puts the actions to take after the ready event in runtime.script, and calls
 * build_and_run_app_on with a one-window context and an exit callback. It then checks the windows,
 * dialogs, plug-in event order and exit code that FakeRuntime recorded. The same file checks that
 * CommandKey draws distinct keys and matches exactly, that StateStore keeps the first value of a
 * type, and that page-view resources are released. It also checks that a close request reaches
 * only a page still listening for it. The death tests run their block in a child process and
 * expect exit code 101 with a "Failed to setup app:" message.
 */
#include "fake_runtime.hpp"

#include "lumen/app_builder.hpp"
#include "lumen/run_app.hpp"
#include "support/codec/z85.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace {

using lumen::testing::FakeRuntime;

// Builds a context with a single window labelled "main", the label every script below sends events
// to. The data directory of that window's page view is expected to end in the app identifier.
lumen::AppContext one_window_context() {
    lumen::AppContext context;
    context.configuration.app_identifier = "com.example.test";
    lumen::WindowSettings window;
    window.label = "main";
    context.configuration.app.windows.push_back(window);
    return context;
}

// Records the loop events each plug-in sees, by plug-in name.
struct EventLog {
    // Both ready and exit entries from every plug-in go into this one vector in call order, so a
    // test can compare the order across plug-ins.
    std::vector<std::string> entries;
    lumen::Plugin plugin(const std::string& name) {
        lumen::PluginBuilder builder(name);
        // The hook captures this, so the EventLog must outlive the run that calls it. Only ready
        // and exit events are logged; any other loop event leaves no entry.
        builder.set_event_hook([this, name](lumen::ApplicationHandle&, const lumen::LoopEvent& event) {
            if (std::holds_alternative<lumen::ReadyEvent>(event)) entries.push_back(name + ":ready");
            if (const auto* exit = std::get_if<lumen::ExitEvent>(&event))
                entries.push_back(name + ":exit " + std::to_string(exit->code));
        });
        // Calling value() here means a build error aborts the test instead of being handled.
        return std::move(builder).try_build().value();
    }
};

// Z85 encodes every 4 bytes as 5 characters, so 16 random bytes give 20 characters. Fifty draws
// must all decode back to 16 bytes.
TEST(CommandKey, TwentyZ85CharactersAndNewEachTime) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const auto key = lumen::CommandKey::draw();
        ASSERT_TRUE(key);
        ASSERT_EQ(key->text().size(), 20u);
        const auto decoded = support::codec::z85_decode(key->text());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->size(), 16u);
        seen.insert(key->text());
    }
    // Fifty distinct texts in the set means no draw repeated an earlier one.
    EXPECT_EQ(seen.size(), 50u);
}

TEST(CommandKey, MatchesOnlyItsOwnText) {
    const auto key = lumen::CommandKey::draw().value();
    EXPECT_TRUE(key.matches(key.text()));
    EXPECT_FALSE(key.matches(""));
    // Dropping the first character gives a 19-character string, so a match by prefix or by length
    // alone would fail here.
    EXPECT_FALSE(key.matches(key.text().substr(1)));
    std::string other = key.text();
    // Flipping the last character between 'a' and 'b' always changes it while keeping the length
    // at 20. Only the content can tell the two texts apart.
    other[19] = other[19] == 'a' ? 'b' : 'a';
    EXPECT_FALSE(key.matches(other));
}

TEST(AppRunner, ReadyCreatesWindowsThenRunsSetupHookThenPluginsSeeReady) {
    FakeRuntime runtime;
    EventLog log;
    lumen::AppBuilder builder;
    builder.add_plugin(log.plugin("first"));
    int hook_runs = 0;
    builder.set_setup_hook([&](lumen::App& app) -> base::Status<std::string> {
        ++hook_runs;
        // The window must exist before the setup hook runs.
        EXPECT_NE(app.handle().window("main"), nullptr) << "the window exists before the hook runs";
        log.entries.push_back("setup hook");
        return base::ok();
    });
    int exit_code = -1;
    // No page listens for the close request, so the window goes. With the last window gone, the
    // loop ends with exit code 0.
    runtime.script = [](FakeRuntime& r) { r.deliver(lumen::WindowEvent{"main", lumen::WindowEventKind::CloseRequested}); };
    lumen::build_and_run_app_on(runtime, std::move(builder), one_window_context(),
                                {[&](int code) { exit_code = code; }});

    EXPECT_EQ(hook_runs, 1);
    ASSERT_EQ(runtime.created.size(), 1u);
    EXPECT_EQ(runtime.created[0]->options.label, "main");
    // value_or("") turns a missing data directory into an empty path, whose filename is empty, so
    // that case fails the check instead of throwing.
    EXPECT_EQ(runtime.created[0]->options.data_dir.value_or("").filename(), "com.example.test");
    EXPECT_EQ(exit_code, 0) << "closing the last window exits with 0";
    // The setup hook runs before any plug-in sees the ready event. The exit entry comes from the
    // close request delivered by the script.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"setup hook", "first:ready", "first:exit 0"}));
}

TEST(AppRunner, ExitRequestRunsExitHooksInRegistryOrderWithTheCode) {
    FakeRuntime runtime;
    EventLog log;
    lumen::AppBuilder builder;
    builder.add_plugin(log.plugin("a")).add_plugin(log.plugin("b"));
    int exit_code = -1;
    // The largest int value is used to show the exit code reaches the callback and the hooks
    // unchanged.
    runtime.script = [](FakeRuntime& r) { r.request_exit(2147483647); };
    lumen::build_and_run_app_on(runtime, std::move(builder), one_window_context(),
                                {[&](int code) { exit_code = code; }});
    EXPECT_EQ(exit_code, 2147483647);
    // Every ready comes before any exit, and within each kind plug-in "a" comes before "b", the
    // order in which add_plugin registered them.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"a:ready", "b:ready", "a:exit 2147483647", "b:exit 2147483647"}));
}

TEST(AppRunner, PluginsShowDialogsThroughTheirHandleWhileTheLoopRuns) {
    FakeRuntime runtime;
    std::optional<lumen::ApplicationHandle> handle;
    lumen::PluginBuilder asker("asker");
    asker.set_setup_hook([&](lumen::ApplicationHandle& app, const nlohmann::json&) -> base::Status<lumen::PluginSetupError> {
        // The handle is copied out of the setup hook so the script can use it during the loop and
        // the test can use it after the loop ends.
        handle = app;
        return base::ok();
    });
    lumen::AppBuilder builder;
    builder.add_plugin(std::move(asker).try_build().value());
    const lumen::MessageDialogSpec spec{"应用升级", "检测到新版本，是否立即更新？", lumen::MessageIcon::Information,
                                        lumen::CustomButtons{"确定", "取消"}};
    std::vector<bool> answers;
    const auto record = [&answers](bool confirmed) { answers.push_back(confirmed); };
    bool on_loop_thread = false;
    bool on_other_thread = true;
    runtime.script = [&](FakeRuntime& r) {
        on_loop_thread = handle->runs_on_loop_thread();
        // Joining before going on makes sure the other thread has written its answer before the
        // script reads it.
        std::thread([&] { on_other_thread = handle->runs_on_loop_thread(); }).join();
        EXPECT_TRUE(handle->show_message_dialog(spec, record));
        ASSERT_EQ(r.dialogs.size(), 1u);
        EXPECT_EQ(r.dialogs[0].spec.title, "应用升级");
        // Answering the recorded dialog calls record, which is the one answer expected at the end.
        r.dialogs[0].answer(true);
        r.display = false;  // the backend's failure comes back, and nobody is answered
        // With display off, FakeRuntime returns an error and records no dialog. The handle reports
        // false and the callback is never called.
        EXPECT_FALSE(handle->show_message_dialog(spec, record));
        r.request_exit(0);
    };
    lumen::build_and_run_app_on(runtime, std::move(builder), one_window_context(), {[](int) {}});

    EXPECT_TRUE(on_loop_thread);
    EXPECT_FALSE(on_other_thread);
    EXPECT_EQ(answers, std::vector<bool>{true});
    // Once the loop has ended, nothing reaches the runtime.
    EXPECT_FALSE(handle->runs_on_loop_thread());
    EXPECT_FALSE(handle->show_message_dialog(spec, record));
    // The call after the loop ended returned false without reaching FakeRuntime, so only the first
    // dialog is recorded.
    EXPECT_EQ(runtime.dialogs.size(), 1u);
}

TEST(AppRunnerDeathTest, FailingSetupHookIsFatal) {
    // The message expected below is the fixed prefix, then the setup-hook wording, then the hook's
    // own error text "boom".
    EXPECT_EXIT(
        {
            FakeRuntime runtime;
            lumen::AppBuilder builder;
            builder.set_setup_hook([](lumen::App&) -> base::Status<std::string> { return base::err(std::string("boom")); });
            lumen::build_and_run_app_on(runtime, std::move(builder), one_window_context(), {[](int) {}});
        },
        ::testing::ExitedWithCode(101), "Failed to setup app: error encountered during setup hook: boom");
}

// With fail_window_creation set, create_window returns "no window today", which appears right
// after the prefix.
TEST(AppRunnerDeathTest, WindowThatCannotBeCreatedIsFatal) {
    EXPECT_EXIT(
        {
            FakeRuntime runtime;
            runtime.fail_window_creation = true;
            lumen::build_and_run_app_on(runtime, lumen::AppBuilder(), one_window_context(), {[](int) {}});
        },
        ::testing::ExitedWithCode(101), "Failed to setup app: no window today");
}

TEST(StateStoreDeathTest, LookupOfAStateNeverStoredIsFatal) {
    struct NeverStored {};
    lumen::StateStore store;
    // A lookup of a type that was never managed ends the process with exit code 101.
    EXPECT_EXIT(store.get<NeverStored>(), ::testing::ExitedWithCode(101), "was looked up before it was stored");
}

TEST(StateStore, KeepsTheFirstValueOfAType) {
    lumen::StateStore store;
    // manage returns true only for the first value of a type. The second int is refused and get
    // still returns 1.
    EXPECT_TRUE(store.manage(std::make_shared<int>(1)));
    EXPECT_FALSE(store.manage(std::make_shared<int>(2)));
    EXPECT_EQ(*store.get<int>(), 1);
}

}  // namespace

namespace {

// An empty resource type whose only use is to be counted in a page view's resources.
struct Kept final : lumen::Resource {};

TEST(AppRunner, PageViewResourcesAreReleasedWhenItsWindowGoesAndAtExit) {
    // Runs the same scenario twice: once ending through an exit request, once by closing the
    // window.
    for (const bool at_exit : {false, true}) {
        FakeRuntime runtime;
        // The shared_ptr keeps the page view object alive after the runner drops it. An empty
        // resource list can then only mean the resources were released, not that the view was
        // destroyed.
        std::shared_ptr<lumen::PageView> kept_view;  // held beyond the window, as a task would
        runtime.script = [&](FakeRuntime& r) {
            // at(0) throws if no window was created, instead of reading past the end.
            kept_view = r.created.at(0)->page_view();
            ASSERT_TRUE(kept_view->resources().add(std::make_shared<Kept>()));
            ASSERT_TRUE(kept_view->resources().add(std::make_shared<Kept>()));
            if (at_exit) {
                r.request_exit(0);
            } else {
                r.deliver(lumen::WindowEvent{"main", lumen::WindowEventKind::CloseRequested});
            }
        };
        lumen::build_and_run_app_on(runtime, lumen::AppBuilder(), one_window_context(), {[](int) {}});
        ASSERT_NE(kept_view, nullptr);
        EXPECT_EQ(kept_view->resources().size(), 0u) << (at_exit ? "exit" : "window closed");
    }
}

}  // namespace

namespace {

// What a page did before its window is asked to close, and whether the window stays.
TEST(AppRunner, CloseRequestGoesToAListeningPageElseTheWindowGoesAndTheLoopExitsWithZero) {
    // Four page behaviours before the close request. Only a page that still listens for
    // close-requested keeps its window.
    enum class Page { Listens, ListensThenUnlistens, ListensThenLoadsANewPage, ListensForOtherEvents };
    struct Row {
        Page page;
        bool window_stays;
    };
    for (const Row row : {Row{Page::Listens, true}, Row{Page::ListensThenUnlistens, false},
                          Row{Page::ListensThenLoadsANewPage, false}, Row{Page::ListensForOtherEvents, false}}) {
        SCOPED_TRACE(static_cast<int>(row.page));
        FakeRuntime runtime;
        std::optional<lumen::ApplicationHandle> app;
        lumen::AppBuilder builder;
        builder.set_setup_hook([&](lumen::App& started) -> base::Status<std::string> {
            app = started.handle();
            return base::ok();
        });
        int exit_code = -1;
        bool delivered = false;
        bool stayed = false;
        runtime.script = [&](FakeRuntime& r) {
            // FakeWindow always builds a FakePageView, which is why this cast is valid and
            // posted_scripts can be read.
            auto view = std::static_pointer_cast<lumen::testing::FakePageView>(r.created.at(0)->page_view());
            // The ListensForOtherEvents row listens on a different event name, so the close
            // request finds no listener.
            const std::string event =
                row.page == Page::ListensForOtherEvents ? "lumen://resize" : "lumen://close-requested";
            // The 41 is the callback number passed to listen. It is the number searched for in the
            // scripts posted to the page.
            const auto id = app->events().listen(view, event, lumen::EventTarget::window("main"), 41).value();
            if (row.page == Page::ListensThenUnlistens) app->events().unlisten(*view, event, id);
            if (row.page == Page::ListensThenLoadsANewPage) {
                // Sending the load-committed event for "main" before the close request is enough,
                // in this row, for the window to go.
                r.deliver(lumen::PageViewEvent{"main", std::string(lumen::kPageLoadCommittedEvent)});
            }
            r.deliver(lumen::WindowEvent{"main", lumen::WindowEventKind::CloseRequested});
            // The close request counts as delivered only if a posted script calls callback 41 and
            // names the close-requested event.
            for (const std::string& script : view->posted_scripts) {
                delivered = delivered || (script.find("runCallback(41, ") != std::string::npos &&
                                          script.find("\"lumen://close-requested\"") != std::string::npos);
            }
            stayed = app->window("main") != nullptr;
            // Setting stopped makes FakeRuntime's run loop stop taking queued tasks.
            if (stayed) r.stopped = true;  // the page keeps its window: the test ends the loop
        };
        lumen::build_and_run_app_on(runtime, std::move(builder), one_window_context(),
                                    {[&](int code) { exit_code = code; }});
        EXPECT_EQ(delivered, row.window_stays);
        EXPECT_EQ(stayed, row.window_stays);
        // Every row, including the one where the window stays, expects exit code 0.
        EXPECT_EQ(exit_code, 0);
        app.reset();
    }
}

}  // namespace
