// Native message dialogs on GTK: non-modal, without a parent window, answered through a
// callback so the main loop keeps running while one is open.
#pragma once

#include "base/result.hpp"
#include "lumen/message_dialog.hpp"

#include <string>

namespace lumen::gtk {

// Shows the dialog and returns at once; main loop thread only. On an error (no display)
// nothing is shown and `on_answer` is not called.
base::Status<std::string> show_message_dialog(const MessageDialogSpec& spec, MessageAnswer on_answer);

}  // namespace lumen::gtk
