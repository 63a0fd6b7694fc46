// The dialog plug-in's commands without a display: the dialog read from the arguments,
// argument errors, file dialogs, and the answers when no dialog can be shown.
#include "lumen/bridge/bridge_fixtures.hpp"
#include "plugins/dialog/dialog_commands.hpp"
#include "plugins/dialog/dialog_plugin.hpp"
#include "plugins/test_app.hpp"

#include <gtest/gtest.h>

namespace plugins::dialog {
namespace {

using bridge_test::Replies;
using nlohmann::json;
using Kind = MessageButtons::Kind;

TEST(DialogCommands, ReadsTheDialogFromTheArguments) {
    const DialogComponent component(testing::idle_app());
    const struct {
        const char* command;
        const char* args;
        const char* title;
        MessageKind kind;
        MessageButtons buttons;
    } cases[] = {
        {"message", R"({"message": "m"})", "Mirelune", MessageKind::Info, {Kind::Ok, "", ""}},
        {"message", R"({"message": "m", "title": "提示", "kind": "error", "okButtonLabel": "确定"})", "提示",
         MessageKind::Error, {Kind::OkCustom, "确定", ""}},
        {"confirm", R"({"message": "m", "kind": "warning"})", "Mirelune", MessageKind::Warning, {Kind::OkCancel, "", ""}},
        {"confirm", R"({"message": "m", "okButtonLabel": "确定", "cancelButtonLabel": "取消"})", "Mirelune",
         MessageKind::Info, {Kind::OkCancelCustom, "确定", "取消"}},
        {"confirm", R"({"message": "m", "cancelButtonLabel": "Not now"})", "Mirelune", MessageKind::Info,
         {Kind::OkCancelCustom, "Ok", "Not now"}},
        {"ask", R"({"message": "m", "title": null, "kind": null})", "Mirelune", MessageKind::Info, {Kind::YesNo, "", ""}},
        {"ask", R"({"message": "m", "yesButtonLabel": "Go"})", "Mirelune", MessageKind::Info,
         {Kind::OkCancelCustom, "Go", "No"}},
    };
    for (const auto& c : cases) {
        auto replies = std::make_shared<Replies>();
        const auto invocation = bridge_test::invocation(replies, c.command, json::parse(c.args));
        auto dialog = read_message_dialog(component, invocation);
        ASSERT_TRUE(dialog) << c.args;
        EXPECT_EQ(dialog->message, "m");
        EXPECT_EQ(dialog->title, c.title) << c.args;
        EXPECT_EQ(dialog->kind, c.kind) << c.args;
        EXPECT_EQ(dialog->buttons.kind, c.buttons.kind) << c.args;
        EXPECT_EQ(dialog->buttons.ok_label, c.buttons.ok_label) << c.args;
        EXPECT_EQ(dialog->buttons.cancel_label, c.buttons.cancel_label) << c.args;
    }
}

TEST(DialogCommands, AnswersErrorsAndWhatAnUnshownDialogGives) {
    const DialogComponent component(testing::idle_app());
    const struct {
        const char* command;
        const char* args;
        lumen::ReplyStatus status;
        json value;
    } cases[] = {
        {"confirm", "{}", lumen::ReplyStatus::Error,
         "invalid args `message` for command `confirm`: command confirm missing required key message"},
        {"ask", R"({"message": "m", "kind": "fatal"})", lumen::ReplyStatus::Error,
         "invalid args `kind` for command `ask`: unknown variant `fatal`, expected one of `info`, `warning`, `error`"},
        {"message", R"({"message": "m", "title": 3})", lumen::ReplyStatus::Error,
         "invalid args `title` for command `message`: invalid type: integer `3`, expected a borrowed string"},
        {"open", "{}", lumen::ReplyStatus::Error, "file dialogs are not available in this application"},
        {"save", R"({"options": {}})", lumen::ReplyStatus::Error, "file dialogs are not available in this application"},
        // Without a display no dialog can be shown: not confirmed.
        {"confirm", R"({"message": "m"})", lumen::ReplyStatus::Ok, false},
        {"ask", R"({"message": "m"})", lumen::ReplyStatus::Ok, false},
        {"message", R"({"message": "m"})", lumen::ReplyStatus::Ok, nullptr},
    };
    for (const auto& c : cases) {
        auto replies = std::make_shared<Replies>();
        auto invocation = bridge_test::invocation(replies, c.command, json::parse(c.args));
        ASSERT_TRUE(handle_dialog_command(component, invocation)) << c.command;
        ASSERT_EQ(replies->responses.size(), 1u) << c.command << " " << c.args;
        EXPECT_EQ(replies->responses[0].status, c.status) << c.command << " " << c.args;
        EXPECT_EQ(replies->responses[0].value, c.value) << c.command << " " << c.args;
    }
    auto replies = std::make_shared<Replies>();
    auto other = bridge_test::invocation(replies, "prompt", json{{"message", "m"}});
    EXPECT_FALSE(handle_dialog_command(component, other));
    EXPECT_TRUE(replies->responses.empty());
}

TEST(DialogCommands, PluginHandlerAnswersOnlyOnceSetUp) {
    lumen::Plugin plugin = init_dialog_plugin();
    auto replies = std::make_shared<Replies>();
    auto before = bridge_test::invocation(replies, "confirm", json{{"message", "m"}});
    EXPECT_TRUE(plugin.command_handler(before));
    EXPECT_EQ(replies->responses.at(0).value, "the dialog plug-in has not been set up");

    lumen::ApplicationHandle app = testing::idle_app();
    ASSERT_TRUE((*plugin.setup_hook)(app, nullptr));
    auto after = bridge_test::invocation(replies, "confirm", json{{"message", "m"}});
    EXPECT_TRUE(plugin.command_handler(after));
    EXPECT_EQ(replies->responses.at(1).status, lumen::ReplyStatus::Ok);
}

}  // namespace
}  // namespace plugins::dialog
