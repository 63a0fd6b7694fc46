#include "lumen/gtk/gtk_runtime.hpp"

#include "lumen/gtk/gtk_main_window.hpp"
#include "lumen/gtk/gtk_message_dialog.hpp"

#include <gtk/gtk.h>

namespace lumen::gtk {

namespace {

gboolean run_posted_task(gpointer data) {
    std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(data));
    (*task)();
    return G_SOURCE_REMOVE;
}

}  // namespace

base::Result<std::unique_ptr<GtkRuntime>, std::string> GtkRuntime::create() {
    // The program takes no options: GTK is given no command-line arguments.
    if (!gtk_init_check(nullptr, nullptr)) return base::err(std::string("cannot open a display"));
    return std::unique_ptr<GtkRuntime>(new GtkRuntime());
}

void GtkRuntime::post(std::function<void()> task) {
    // g_idle_add is safe to call from any thread; the task runs on the main loop.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_posted_task, new std::function<void()>(std::move(task)), nullptr);
}

void GtkRuntime::request_exit(int code) {
    post([this, code] { emit(ExitRequestedEvent{code}); });
}

void GtkRuntime::emit(const LoopEvent& event) {
    if (on_event_) on_event_(event);
}

void GtkRuntime::run(std::function<void(const LoopEvent&)> on_event) {
    on_event_ = std::move(on_event);
    post([this] { emit(ReadyEvent{}); });
    gtk_main();
    on_event_ = nullptr;
}

base::Result<std::shared_ptr<MainWindow>, std::string> GtkRuntime::create_window(const WindowSettings& settings,
                                                                                    PageViewOptions options) {
    return GtkMainWindow::create(*this, settings, std::move(options));
}

base::Status<std::string> GtkRuntime::show_message_dialog(const MessageDialogSpec& spec, MessageAnswer on_answer) {
    return gtk::show_message_dialog(spec, std::move(on_answer));
}

// The main thread owns GLib's default context while the loop runs.
bool GtkRuntime::runs_on_loop_thread() const { return g_main_context_is_owner(g_main_context_default()) != FALSE; }

}  // namespace lumen::gtk
