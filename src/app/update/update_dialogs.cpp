#include "app/update/update_dialogs.hpp"

namespace mirelune::update {

using plugins::dialog::MessageButtons;
using plugins::dialog::MessageDialog;
using plugins::dialog::MessageKind;

MessageDialog confirm_update_dialog(const plugins::dialog::DialogComponent& dialogs) {
    MessageDialog dialog = dialogs.new_message_dialog("检测到新版本，是否立即更新？");
    dialog.title = "应用升级";
    dialog.buttons = MessageButtons::ok_cancel_custom("确定", "取消");
    return dialog;
}

MessageDialog update_installed_notice(const plugins::dialog::DialogComponent& dialogs) {
    MessageDialog dialog = dialogs.new_message_dialog("升级成功");
    dialog.title = "提示";
    dialog.kind = MessageKind::Info;
    dialog.buttons = MessageButtons::ok_custom("确定");
    return dialog;
}

}  // namespace mirelune::update
