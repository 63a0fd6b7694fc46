// A runtime without a display: windows and dialogs are records, posted tasks run when the
// test pumps them, and every loop event is delivered on the calling thread.
#pragma once

#include "lumen/runtime.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumen::testing {

// Records the scripts it gets instead of running them. evaluate_script appends straight to
// scripts, while post_script appends under posted_mutex.
class FakePageView final : public PageView {
public:
    FakePageView(std::string label, std::string window) : label_(std::move(label)), window_(std::move(window)) {}
    const std::string& label() const override { return label_; }
    const std::string& window_label() const override { return window_; }
    void evaluate_script(const std::string& script) override { scripts.push_back(script); }
    void post_script(std::string script) override {
        std::lock_guard guard(posted_mutex);
        posted_scripts.push_back(std::move(script));
    }

    std::vector<std::string> scripts;
    std::mutex posted_mutex;
    std::vector<std::string> posted_scripts;  // from any thread, guarded by `posted_mutex`

private:
    std::string label_, window_;
};

class FakeRuntime;

// Holds a reference to its FakeRuntime, so the runtime must outlive every window it created.
class FakeWindow final : public MainWindow {
public:
    FakeWindow(FakeRuntime& runtime, std::string label, PageViewOptions page_options)
        : options(std::move(page_options)), runtime_(runtime), label_(std::move(label)),
          view_(std::make_shared<FakePageView>(options.label, label_)) {}
    const std::string& label() const override { return label_; }
    std::shared_ptr<PageView> page_view() const override { return view_; }
    // Delivers a Destroyed event for this window's label through the runtime, at once, on the
    // calling thread.
    void destroy() override;

    PageViewOptions options;

private:
    FakeRuntime& runtime_;
    std::string label_;
    std::shared_ptr<FakePageView> view_;
};

// A dialog the runtime was asked to show; the test answers it.
struct FakeDialog {
    MessageDialogSpec spec;
    // The test calls this callback to answer the dialog.
    MessageAnswer answer;
};

class FakeRuntime final : public Runtime {
public:
    // Appends to a plain deque with no lock. run takes tasks from the front, in the order they
    // were posted.
    void post(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
    void request_exit(int code) override {
        // The exit event is queued rather than delivered at once. It arrives after the script has
        // returned and after every task posted before it.
        post([this, code] { deliver(ExitRequestedEvent{code}); });
    }

    // Runs the loop: ready first, then `script` (the test's actions), then every posted task.
    void run(std::function<void(const LoopEvent&)> on_event) override {
        // Until run is called, loop_thread_ is a default thread::id, which is equal to no thread's
        // id, so runs_on_loop_thread returns false.
        loop_thread_ = std::this_thread::get_id();
        on_event_ = std::move(on_event);
        deliver(ReadyEvent{});
        if (script) script(*this);
        // Tasks posted by running tasks are run in the same loop. If stopped is set, the loop ends
        // even if tasks remain queued.
        while (!tasks_.empty() && !stopped) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            task();
        }
    }

    base::Result<std::shared_ptr<MainWindow>, std::string> create_window(const WindowSettings& settings,
                                                                            PageViewOptions options) override {
        // This error text is the one the window-creation death test expects after the prefix.
        if (fail_window_creation) return base::err(std::string("no window today"));
        auto window = std::make_shared<FakeWindow>(*this, settings.label, std::move(options));
        created.push_back(window);
        return std::shared_ptr<MainWindow>(window);
    }

    base::Status<std::string> show_message_dialog(const MessageDialogSpec& spec, MessageAnswer on_answer) override {
        // Without a display, the call returns an error and no dialog is recorded, so the test has
        // nothing to answer.
        if (!display) return base::err(std::string("no display today"));
        dialogs.push_back(FakeDialog{spec, std::move(on_answer)});
        return base::ok();
    }

    bool runs_on_loop_thread() const override { return std::this_thread::get_id() == loop_thread_; }

    // Calls the handler stored by run, on the calling thread. Before run there is no handler, and
    // calling an empty std::function throws std::bad_function_call.
    void deliver(const LoopEvent& event) { on_event_(event); }

    std::function<void(FakeRuntime&)> script;
    std::vector<std::shared_ptr<FakeWindow>> created;
    bool fail_window_creation = false;
    std::vector<FakeDialog> dialogs;
    bool display = true;
    bool stopped = false;

private:
    std::function<void(const LoopEvent&)> on_event_;
    std::thread::id loop_thread_;
    std::deque<std::function<void()>> tasks_;
};

// Defined here because it calls FakeRuntime::deliver, which needs the complete FakeRuntime class.
inline void FakeWindow::destroy() { runtime_.deliver(WindowEvent{label_, WindowEventKind::Destroyed}); }

}  // namespace lumen::testing
