#include "plugins/dialog/dialog_commands.hpp"

#include "lumen/bridge/command_args.hpp"
#include "lumen/bridge/command_reply.hpp"

#include <array>
#include <utility>

namespace plugins::dialog {

using lumen::CommandError;
template <class T>
using Read = base::Result<T, CommandError>;

namespace {

// The labels a command takes and the button sets with and without them.
struct ButtonChoice {
    const char* confirm_key;
    const char* cancel_key;  // null: one button only
    MessageButtons::Kind plain;
    const char* confirm_default;
    const char* cancel_default;
};

constexpr ButtonChoice kAskButtons{"yesButtonLabel", "noButtonLabel", MessageButtons::Kind::YesNo, "Yes", "No"};
constexpr ButtonChoice kConfirmButtons{"okButtonLabel", "cancelButtonLabel", MessageButtons::Kind::OkCancel, "Ok",
                                       "Cancel"};
constexpr ButtonChoice kMessageButtons{"okButtonLabel", nullptr, MessageButtons::Kind::Ok, "Ok", nullptr};

Read<MessageKind> read_kind(const lumen::CommandArgs& args, std::string_view command) {
    static constexpr std::array<std::pair<std::string_view, MessageKind>, 3> kKinds{
        {{"info", MessageKind::Info}, {"warning", MessageKind::Warning}, {"error", MessageKind::Error}}};
    auto kind = args.optional_text("kind");
    if (!kind) return base::err(std::move(kind).error());
    if (!*kind) return MessageKind::Info;
    for (const auto& [name, value] : kKinds) {
        if (**kind == name) return value;
    }
    return base::err(CommandError::text("invalid args `kind` for command `" + std::string(command) +
                                           "`: unknown variant `" + **kind +
                                           "`, expected one of `info`, `warning`, `error`"));
}

Read<MessageButtons> read_buttons(const lumen::CommandArgs& args, const ButtonChoice& choice) {
    auto confirm = args.optional_text(choice.confirm_key);
    if (!confirm) return base::err(std::move(confirm).error());
    std::optional<std::string> cancel;
    if (choice.cancel_key != nullptr) {
        auto read = args.optional_text(choice.cancel_key);
        if (!read) return base::err(std::move(read).error());
        cancel = std::move(read).value();
    }
    if (!*confirm && !cancel) return MessageButtons{choice.plain, {}, {}};
    std::string ok_label = confirm->value_or(choice.confirm_default);
    if (choice.cancel_key == nullptr) return MessageButtons::ok_custom(std::move(ok_label));
    return MessageButtons::ok_cancel_custom(std::move(ok_label), cancel.value_or(choice.cancel_default));
}

const ButtonChoice& buttons_for(std::string_view command) {
    if (command == "ask") return kAskButtons;
    if (command == "confirm") return kConfirmButtons;
    return kMessageButtons;
}

void show_and_answer(const DialogComponent& component, const lumen::CommandInvocation& invocation,
                     bool answers_confirmation) {
    auto dialog = read_message_dialog(component, invocation);
    if (!dialog) return lumen::reject_command(invocation.replier, std::move(dialog).error());
    component.show_dialog(*dialog, [replier = invocation.replier, answers_confirmation](bool confirmed) {
        if (answers_confirmation) {
            lumen::resolve_command(replier, confirmed);
        } else {
            lumen::resolve_command(replier, nullptr);
        }
    });
}

}  // namespace

Read<MessageDialog> read_message_dialog(const DialogComponent& component, const lumen::CommandInvocation& invocation) {
    const lumen::CommandArgs args(invocation);
    auto message = args.text("message");
    if (!message) return base::err(std::move(message).error());
    MessageDialog dialog = component.new_message_dialog(std::move(message).value());
    auto title = args.optional_text("title");
    if (!title) return base::err(std::move(title).error());
    if (*title) dialog.title = std::move(**title);
    auto kind = read_kind(args, invocation.message.name);
    if (!kind) return base::err(std::move(kind).error());
    dialog.kind = *kind;
    auto buttons = read_buttons(args, buttons_for(invocation.message.name));
    if (!buttons) return base::err(std::move(buttons).error());
    dialog.buttons = std::move(buttons).value();
    return dialog;
}

bool handle_dialog_command(const DialogComponent& component, lumen::CommandInvocation& invocation) {
    const std::string& name = invocation.message.name;
    if (name == "ask" || name == "confirm") {
        show_and_answer(component, invocation, true);
    } else if (name == "message") {
        show_and_answer(component, invocation, false);
    } else if (name == "open" || name == "save") {
        lumen::reject_command(invocation.replier,
                              CommandError::text("file dialogs are not available in this application"));
    } else {
        return false;
    }
    return true;
}

}  // namespace plugins::dialog
