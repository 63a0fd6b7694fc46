#include "plugins/dialog/message_dialog.hpp"

#include "lumen/message_dialog.hpp"

#include <future>
#include <mutex>

namespace plugins::dialog {

namespace {

lumen::MessageIcon icon_of(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return lumen::MessageIcon::Warning;
        case MessageKind::Error: return lumen::MessageIcon::Error;
        case MessageKind::Info: break;
    }
    return lumen::MessageIcon::Information;
}

std::variant<lumen::StockButtons, lumen::CustomButtons> buttons_of(const MessageButtons& buttons) {
    using Kind = MessageButtons::Kind;
    switch (buttons.kind) {
        case Kind::OkCancel: return lumen::StockButtons::OkCancel;
        case Kind::YesNo: return lumen::StockButtons::YesNo;
        case Kind::OkCustom: return lumen::CustomButtons{buttons.ok_label, std::nullopt};
        case Kind::OkCancelCustom: return lumen::CustomButtons{buttons.ok_label, buttons.cancel_label};
        case Kind::Ok: break;
    }
    return lumen::StockButtons::Ok;
}

// The waiting thread's end of one dialog: set once, by the answer or, when the request is
// dropped unanswered, with false.
class AnswerSlot {
public:
    ~AnswerSlot() { set(false); }
    std::future<bool> future() { return promise_.get_future(); }
    void set(bool confirmed) {
        std::call_once(once_, [&] { promise_.set_value(confirmed); });
    }

private:
    std::promise<bool> promise_;
    std::once_flag once_;
};

}  // namespace

MessageDialog DialogComponent::new_message_dialog(std::string message) const {
    MessageDialog dialog;
    dialog.message = std::move(message);
    dialog.title = app_.package().package_name;
    return dialog;
}

void DialogComponent::show_dialog(const MessageDialog& dialog, std::function<void(bool)> on_answer) const {
    lumen::MessageDialogSpec spec{dialog.title, dialog.message, icon_of(dialog.kind), buttons_of(dialog.buttons)};
    auto shown = app_.show_message_dialog(spec, on_answer);
    if (!shown) on_answer(false);
}

bool DialogComponent::show_dialog_blocking(const MessageDialog& dialog) const {
    // The main loop shows the dialog; waiting for it on the loop's own thread would never end.
    if (app_.runs_on_loop_thread()) return false;
    auto slot = std::make_shared<AnswerSlot>();
    std::future<bool> answer = slot->future();
    const bool posted = app_.post([component = *this, dialog, slot]() mutable {
        component.show_dialog(dialog, [slot](bool confirmed) { slot->set(confirmed); });
        slot.reset();
    });
    if (!posted) return false;
    slot.reset();
    return answer.get();
}

std::shared_ptr<DialogComponent> dialog_for_app(const lumen::ApplicationHandle& app) {
    return app.state().get<DialogComponent>();
}

}  // namespace plugins::dialog
