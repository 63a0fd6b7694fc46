// The message-dialog component: a message with a title, a kind and a button set, shown
// without a parent window.
#pragma once

#include "lumen/application.hpp"

#include <functional>
#include <memory>
#include <string>

namespace plugins::dialog {

enum class MessageKind { Info, Warning, Error };

struct MessageButtons {
    enum class Kind { Ok, OkCancel, YesNo, OkCustom, OkCancelCustom };
    Kind kind = Kind::Ok;
    std::string ok_label;      // OkCustom, OkCancelCustom
    std::string cancel_label;  // OkCancelCustom

    static MessageButtons ok_custom(std::string ok) { return {Kind::OkCustom, std::move(ok), {}}; }
    static MessageButtons ok_cancel_custom(std::string ok, std::string cancel) {
        return {Kind::OkCancelCustom, std::move(ok), std::move(cancel)};
    }
};

struct MessageDialog {
    std::string message;
    std::string title;
    MessageKind kind = MessageKind::Info;
    MessageButtons buttons;
};

class DialogComponent {
public:
    explicit DialogComponent(lumen::ApplicationHandle app) : app_(std::move(app)) {}

    // A dialog with the message, the package name as title, kind info and an Ok button.
    MessageDialog new_message_dialog(std::string message) const;

    // Shows the dialog and blocks the calling thread until it is answered: true for the
    // OK-labelled, Ok or Yes button; false for Cancel, No, Escape, the close box, or a
    // dialog that cannot be shown. The request goes through the main loop's queue. Called
    // on the main loop's own thread it shows nothing and returns false at once, since
    // waiting there would stop the loop that shows the dialog.
    bool show_dialog_blocking(const MessageDialog& dialog) const;

    // Shows the dialog without waiting and calls `on_answer` once with the answer as
    // above; main thread only.
    void show_dialog(const MessageDialog& dialog, std::function<void(bool)> on_answer) const;

private:
    lumen::ApplicationHandle app_;
};

// The application's dialog component, stored by the dialog plug-in at set-up; its
// absence is a fatal error.
std::shared_ptr<DialogComponent> dialog_for_app(const lumen::ApplicationHandle& app);

}  // namespace plugins::dialog
