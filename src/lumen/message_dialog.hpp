// A native message dialog as the shell's backends show it: a title, a message, an icon and
// a button set, without a parent window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace lumen {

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

}  // namespace lumen
