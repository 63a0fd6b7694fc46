// Test program: shows one task dialog on a thread of its own and prints "confirmed" or
// "declined" when it is answered.
//   task_dialog_driver [--title T] [--message M] [--icon info|warning|error]
//                      [--buttons ok|okcancel|yesno|custom] [--ok LABEL] [--cancel LABEL]
#include "lumen/win32/task_dialog.hpp"
#include "platform/process.hpp"
#include "support/console.hpp"

#include <future>
#include <map>

// Unknown flags, and --icon or --buttons values missing from the maps below, end the program with
// exit code 2. A failure to show the dialog ends it with 3. Both write their text to standard
// error.
int main() {
    const auto arguments = platform::process_arguments();
    // These title and message are used unless --title or --message replaces them. Icon and buttons
    // keep the spec's own defaults unless a flag sets them.
    lumen::MessageDialogSpec spec{"应用升级", "检测到新版本，是否立即更新？"};
    lumen::CustomButtons custom;
    bool use_custom = false;
    static const std::map<std::string, lumen::MessageIcon> icons{{"info", lumen::MessageIcon::Information},
                                                                 {"warning", lumen::MessageIcon::Warning},
                                                                 {"error", lumen::MessageIcon::Error}};
    static const std::map<std::string, lumen::StockButtons> stock{{"ok", lumen::StockButtons::Ok},
                                                                  {"okcancel", lumen::StockButtons::OkCancel},
                                                                  {"yesno", lumen::StockButtons::YesNo}};
    // Arguments are read as flag and value pairs from index 1. A lone last argument is dropped
    // without a word: with four arguments, i=1 takes arguments 1 and 2, then i=3 stops because 4 <
    // 4 fails.
    for (std::size_t i = 1; i + 1 < arguments.size(); i += 2) {
        const std::string& flag = arguments[i];
        const std::string& value = arguments[i + 1];
        if (flag == "--title") {
            spec.title = value;
        } else if (flag == "--message") {
            spec.message = value;
        } else if (flag == "--icon" && icons.contains(value)) {
            spec.icon = icons.at(value);
        } else if (flag == "--buttons" && value == "custom") {
            use_custom = true;
        } else if (flag == "--buttons" && stock.contains(value)) {
            spec.buttons = stock.at(value);
        } else if (flag == "--ok") {
            custom.ok_label = value;
        } else if (flag == "--cancel") {
            custom.cancel_label = value;
        } else {
            support::print_stderr("unknown option " + flag + "\n");
            return 2;
        }
    }
    // The labels are applied only after the loop, so --ok and --cancel may come before or after
    // --buttons custom. Without --buttons custom they are collected but never used.
    if (use_custom) spec.buttons = custom;

    std::promise<bool> answer;
    // The callback fulfils the promise with the answer. The main thread then blocks on the future
    // below until the dialog has been answered.
    auto shown = lumen::win32::show_message_dialog(spec, [&answer](bool confirmed) { answer.set_value(confirmed); });
    if (!shown) {
        support::print_stderr(shown.error() + "\n");
        return 3;
    }
    support::print_stdout(answer.get_future().get() ? "confirmed\n" : "declined\n");
    return 0;
}
