// Test program for the message dialog on a real display: starts the application with the
// dialog plug-in and a small window, asks show_dialog_blocking from a worker thread (or
// from the main thread with --on-main-thread) and prints the answer. While it waits, the
// main loop prints a tick every 100 ms, so a test can see that the loop keeps running.
//
//   dialog_driver [--message M] [--title T] [--kind info|warning|error]
//                 [--buttons ok|okcancel|yesno|okcustom|okcancelcustom] [--ok L] [--cancel L]
//                 [--on-main-thread]
#include "lumen/app_builder.hpp"
#include "lumen/run_app.hpp"
#include "plugins/dialog/dialog_plugin.hpp"
#include "plugins/dialog/message_dialog.hpp"
#include "support/console.hpp"
#include "support/url/url.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace {

using plugins::dialog::MessageButtons;
using plugins::dialog::MessageDialog;
using plugins::dialog::MessageKind;

// Defaults used when a flag is absent: an info dialog with one OK button, a non-ASCII message,
// empty button labels and no title. With no title the component's default title is kept.
struct DriverOptions {
    std::string message = "检测到新版本，是否立即更新？";
    std::optional<std::string> title;
    MessageKind kind = MessageKind::Info;
    MessageButtons::Kind buttons = MessageButtons::Kind::Ok;
    std::string ok_label;
    std::string cancel_label;
    bool on_main_thread = false;
};

// Returns nullopt for any unknown flag, an unknown kind or buttons name, or a flag that needs a
// value but comes last. For example, "--kind fatal" fails, while "--kind error --ok Yes" sets both
// fields. A repeated flag overwrites its earlier value.
std::optional<DriverOptions> read_options(int argc, char** argv) {
    static const std::map<std::string, MessageKind> kinds{
        {"info", MessageKind::Info}, {"warning", MessageKind::Warning}, {"error", MessageKind::Error}};
    static const std::map<std::string, MessageButtons::Kind> buttons{
        {"ok", MessageButtons::Kind::Ok},
        {"okcancel", MessageButtons::Kind::OkCancel},
        {"yesno", MessageButtons::Kind::YesNo},
        {"okcustom", MessageButtons::Kind::OkCustom},
        {"okcancelcustom", MessageButtons::Kind::OkCancelCustom}};
    DriverOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--on-main-thread") {
            options.on_main_thread = true;
            continue;
        }
        // Every flag except --on-main-thread takes the next argument as its value, so a missing
        // value rejects the whole command line.
        if (i + 1 >= argc) return std::nullopt;
        const std::string value = argv[++i];
        if (flag == "--message") {
            options.message = value;
        } else if (flag == "--title") {
            options.title = value;
        } else if (flag == "--ok") {
            options.ok_label = value;
        } else if (flag == "--cancel") {
            options.cancel_label = value;
        } else if (flag == "--kind" && kinds.contains(value)) {
            options.kind = kinds.at(value);
        } else if (flag == "--buttons" && buttons.contains(value)) {
            options.buttons = buttons.at(value);
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// The context names the application and sets up a single 480 by 320 window showing about:blank, so
// the run needs no page content of its own.
lumen::AppContext driver_context() {
    lumen::AppContext context;
    context.configuration.display_name = "Mirelune";
    context.configuration.app_identifier = "com.mirelune.dialog-driver";
    context.package_identity.package_name = "Mirelune";
    lumen::WindowSettings window;
    window.title = "dialog driver";
    window.width = 480;
    window.height = 320;
    window.url = lumen::ExternalUrl{support::url::parse_url("about:blank").value()};
    context.configuration.app.windows.push_back(std::move(window));
    return context;
}

void print_line(const std::string& line) {
    support::print_stdout(line + "\n");
    // Flushing after each line lets a test that reads the pipe see ticks and answers as they are
    // printed, not when the buffer fills.
    std::fflush(stdout);
}

// Asks the dialog, prints the answer and ends the application.
void ask_and_exit(const lumen::ApplicationHandle& app, const DriverOptions& options) {
    const auto component = plugins::dialog::dialog_for_app(app);
    MessageDialog dialog = component->new_message_dialog(options.message);
    if (options.title) dialog.title = *options.title;
    dialog.kind = options.kind;
    // The buttons are always rebuilt from the options. This replaces the component's default
    // buttons even when no labels were given.
    dialog.buttons = MessageButtons{options.buttons, options.ok_label, options.cancel_label};
    print_line("asking");
    // Blocks this thread until the dialog yields an answer. Ticks printed meanwhile show whether
    // the main loop kept running during the wait.
    const bool answer = component->show_dialog_blocking(dialog);
    print_line(std::string("answer: ") + (answer ? "true" : "false"));
    // Requesting exit after the answer is printed is what ends the application run.
    app.request_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<DriverOptions> options = read_options(argc, argv);
    if (!options) {
        std::fprintf(stderr, "dialog_driver: bad arguments\n");
        return 2;
    }
    std::atomic<bool> ending = false;
    std::thread ticker;
    std::thread asker;

    lumen::AppBuilder builder;
    builder.add_plugin(plugins::dialog::init_dialog_plugin());
    // The hook receives the built app. Both threads capture its handle by value and reach the loop
    // only through it.
    builder.set_setup_hook([&](lumen::App& app) -> base::Status<std::string> {
        const lumen::ApplicationHandle handle = app.handle();
        ticker = std::thread([handle, &ending] {
            for (int tick = 1; !ending; ++tick) {
                // Each tick is posted to the loop rather than printed here, so it appears only
                // when the loop runs tasks. A stalled loop shows up as missing ticks while the
                // dialog waits.
                handle.post([tick] { print_line("tick " + std::to_string(tick)); });
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        // With --on-main-thread the dialog is asked from inside the setup hook, on the thread that
        // runs the application, instead of from a separate thread.
        if (options->on_main_thread) {
            ask_and_exit(handle, *options);
        } else {
            // options is captured by reference; it is a local of main.
            asker = std::thread([handle, &options] { ask_and_exit(handle, *options); });
        }
        return base::ok();
    });
    // Whenever build_and_run_app returns here, its diagnostic is printed and the program ends with
    // code 1.
    const lumen::AppError error = lumen::build_and_run_app(std::move(builder), driver_context());
    std::fprintf(stderr, "dialog_driver: %s\n", error.diagnostic().c_str());
    return 1;
}
