// The dialog plug-in's page commands: ask, confirm and message show a message dialog and
// answer when it is closed; open and save answer that file dialogs are not available.
#pragma once

#include "lumen/bridge/command_invocation.hpp"
#include "lumen/bridge/command_reply.hpp"
#include "plugins/dialog/message_dialog.hpp"

namespace plugins::dialog {

// Arguments: `message`, and optional `title` (default: the package name), `kind` ("info",
// "warning", "error") and button labels (`yesButtonLabel`/`noButtonLabel` for ask,
// `okButtonLabel`/`cancelButtonLabel` for confirm, `okButtonLabel` for message). ask and
// confirm answer whether the dialog was confirmed, message answers null. Main thread only.
bool handle_dialog_command(const DialogComponent& component, lumen::CommandInvocation& invocation);

// The dialog that ask, confirm or message shows for the invocation's arguments. Custom
// labels replace the plain button set; a missing one of a pair takes its plain label.
base::Result<MessageDialog, lumen::CommandError> read_message_dialog(const DialogComponent& component,
                                                                       const lumen::CommandInvocation& invocation);

}  // namespace plugins::dialog
