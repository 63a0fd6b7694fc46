// Native message dialogs on GTK: non-modal, without a parent window, answered through a
// callback so the main loop keeps running while one is open.
#pragma once

#include "support/result.hpp"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace lumen::gtk {

enum class MessageIcon { Information, Warning, Error };

// Button sets with the toolkit's own (translated) labels.
enum class StockButtons { Ok, OkCancel, YesNo };

// An OK button and, optionally, a Cancel button, with the labels shown as written.
struct CustomButtons {
    std::string ok_label;
    std::optional<std::string> cancel_label;
};

struct MessageDialogSpec {
    std::string title;
    std::string message;
    MessageIcon icon = MessageIcon::Information;
    std::variant<StockButtons, CustomButtons> buttons = StockButtons::Ok;
};

// Called once with whether the OK or Yes button was chosen; Cancel, No, Escape and the
// close box give false.
using MessageAnswer = std::function<void(bool confirmed)>;

// Shows the dialog and returns at once; main loop thread only. On an error (no display)
// nothing is shown and `on_answer` is not called.
support::Status<std::string> show_message_dialog(const MessageDialogSpec& spec, MessageAnswer on_answer);

// Whether the calling thread is the one running the GTK main loop.
bool runs_main_loop();

}  // namespace lumen::gtk
