// The update flow's two dialogs; neither has a parent window.
#pragma once

#include "plugins/dialog/message_dialog.hpp"

namespace mirelune::update {

// Asks whether to update now; shows neither the new version nor the release notes.
plugins::dialog::MessageDialog confirm_update_dialog(const plugins::dialog::DialogComponent& dialogs);

// Tells that the update was installed; its one button restarts the program.
plugins::dialog::MessageDialog update_installed_notice(const plugins::dialog::DialogComponent& dialogs);

}  // namespace mirelune::update
