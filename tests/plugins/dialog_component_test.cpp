// The message-dialog component without a display: its defaults, and that a blocking show
// always comes back, whichever thread asks and whatever becomes of the request.
#include "plugins/dialog/dialog_plugin.hpp"
#include "plugins/dialog/message_dialog.hpp"
#include "plugins/glib_loop_runtime.hpp"
#include "plugins/test_app.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace plugins::dialog {
namespace {

// A new dialog keeps its message unchanged, non-ASCII text included. Its other fields take
// defaults: the package name as title, the info kind and a single OK button.
TEST(DialogComponent, NewDialogHasThePackageNameAsTitleKindInfoAndAnOkButton) {
    const DialogComponent component(testing::idle_app());
    const MessageDialog dialog = component.new_message_dialog("检测到新版本，是否立即更新？");
    EXPECT_EQ(dialog.message, "检测到新版本，是否立即更新？");
    EXPECT_EQ(dialog.title, "Mirelune");
    EXPECT_EQ(dialog.kind, MessageKind::Info);
    EXPECT_EQ(dialog.buttons.kind, MessageButtons::Kind::Ok);
}

TEST(DialogComponent, SetUpStoresTheComponentForTheApplication) {
    lumen::Plugin plugin = init_dialog_plugin();
    EXPECT_EQ(plugin.name, "dialog");
    ASSERT_TRUE(plugin.page_script);
    lumen::ApplicationHandle app = testing::idle_app();
    // The hook gets the application and a null settings slice. It has to succeed before
    // dialog_for_app can return a component stored for this application, and the title check shows
    // that component was built from the same application.
    ASSERT_TRUE((*plugin.setup_hook)(app, nullptr));
    EXPECT_EQ(dialog_for_app(app)->new_message_dialog("x").title, "Mirelune");
}

TEST(DialogComponent, ShowWithoutARunningLoopAnswersFalse) {
    const DialogComponent component(testing::idle_app());
    // No loop is attached to this application, so show_dialog_blocking has nothing to run the
    // request on and is expected to return false at once instead of waiting.
    EXPECT_FALSE(component.show_dialog_blocking(component.new_message_dialog("x")));
}

// A loop that takes requests and drops them unrun.
class DroppingLoop final : public lumen::Runtime {
public:
    // Moving the task into a temporary destroys it without running it, so the request is lost and
    // the waiting side must still come back.
    void post(std::function<void()> task) override { (void)std::move(task); }
    void request_exit(int) override {}
    void run(std::function<void(const lumen::LoopEvent&)>) override {}
    base::Result<std::shared_ptr<lumen::MainWindow>, std::string> create_window(const lumen::WindowSettings&,
                                                                                   lumen::PageViewOptions) override {
        return base::err(std::string("no windows"));
    }
    base::Status<std::string> show_message_dialog(const lumen::MessageDialogSpec&, lumen::MessageAnswer) override {
        return base::err(std::string("no dialogs"));
    }
    // Every caller counts as being off the loop thread here.
    bool runs_on_loop_thread() const override { return false; }
};

TEST(DialogComponent, RequestDroppedByTheLoopAnswersFalse) {
    lumen::ApplicationHandle app = testing::idle_app();
    DroppingLoop loop;
    // The loop is only borrowed from this stack frame and is reset at the end, so the shared state
    // never points at a destroyed loop.
    app.shared().loop = &loop;
    const DialogComponent component(app);
    EXPECT_FALSE(component.show_dialog_blocking(component.new_message_dialog("x")));
    app.shared().loop = nullptr;
}

TEST(DialogComponent, ShowFromTheLoopThreadAndFromAWorkerBothComeBackWithFalseWithoutADisplay) {
    testing::GlibLoopRuntime runtime;
    lumen::ApplicationHandle app = testing::idle_app();
    app.shared().loop = &runtime;
    const DialogComponent component(app);
    // Optionals tell "never answered" apart from an answer of false, so a hang or a skipped call
    // fails the comparisons at the end.
    std::optional<bool> on_loop_thread;
    std::optional<bool> on_worker;
    std::thread worker;
    // run() blocks this thread in the GLib loop until quit. The callback runs on that thread, and
    // only the ready event starts the two requests.
    runtime.run([&](const lumen::LoopEvent& event) {
        if (!std::holds_alternative<lumen::ReadyEvent>(event)) return;
        // Waiting here would stall the loop that shows the dialog: it answers at once.
        on_loop_thread = component.show_dialog_blocking(component.new_message_dialog("on the loop"));
        worker = std::thread([&] {
            // The loop runs the request; with no display the dialog cannot be shown.
            on_worker = component.show_dialog_blocking(component.new_message_dialog("from a worker"));
            // The worker already has its answer here. Posting quit makes the loop thread end run()
            // itself.
            runtime.post([&] { runtime.quit(); });
        });
    });
    // run() has returned, so quit was already posted by the worker. join waits for its thread to
    // end before the optionals are read.
    worker.join();
    app.shared().loop = nullptr;
    EXPECT_EQ(on_loop_thread, false);
    EXPECT_EQ(on_worker, false);
}

}  // namespace
}  // namespace plugins::dialog
