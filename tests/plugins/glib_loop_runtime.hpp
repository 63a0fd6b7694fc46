// A window-less runtime on GLib's default main context, for running the application and
// its plug-ins in tests without a display: posted tasks run on the thread inside run(), and
// no dialog can be shown.
#pragma once

#include "lumen/runtime.hpp"

#include <glib.h>

#include <functional>
#include <memory>
#include <string>

namespace plugins::testing {

class GlibLoopRuntime final : public lumen::Runtime {
public:
    GlibLoopRuntime() : loop_(g_main_loop_new(nullptr, FALSE)) {}
    ~GlibLoopRuntime() override { g_main_loop_unref(loop_); }

    void post(std::function<void()> task) override {
        g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)), nullptr);
    }
    void request_exit(int code) override {
        post([this, code] { on_event_(lumen::ExitRequestedEvent{code}); });
    }
    void run(std::function<void(const lumen::LoopEvent&)> on_event) override {
        on_event_ = std::move(on_event);
        post([this] { on_event_(lumen::ReadyEvent{}); });
        g_main_loop_run(loop_);
    }
    base::Result<std::shared_ptr<lumen::MainWindow>, std::string> create_window(const lumen::WindowSettings&,
                                                                                   lumen::PageViewOptions) override {
        return base::err(std::string("no windows in this runtime"));
    }
    base::Status<std::string> show_message_dialog(const lumen::MessageDialogSpec&, lumen::MessageAnswer) override {
        return base::err(std::string("no display in this runtime"));
    }
    bool runs_on_loop_thread() const override { return g_main_context_is_owner(g_main_context_default()) != FALSE; }

    // Ends run(); used as the exit hook of the run.
    void quit() { g_main_loop_quit(loop_); }

private:
    static gboolean run_task(gpointer data) {
        std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(data));
        (*task)();
        return G_SOURCE_REMOVE;
    }

    GMainLoop* loop_;
    std::function<void(const lumen::LoopEvent&)> on_event_;
};

}  // namespace plugins::testing
