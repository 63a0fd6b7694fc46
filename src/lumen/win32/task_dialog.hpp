// Native message dialogs on Windows: a task dialog (version 6 of the common controls, which
// the program's manifest asks for) without a parent window.
#pragma once

#include "base/result.hpp"
#include "lumen/message_dialog.hpp"

#include <string>

namespace lumen::win32 {

// Shows the dialog on the calling thread and waits until it is answered: true for the
// OK-labelled, Ok or Yes button; false for Cancel, No, Escape and the close box. The error
// says why the dialog could not be shown.
base::Result<bool, std::string> run_task_dialog(const MessageDialogSpec& spec);

// Shows the dialog on a thread of its own and returns at once; `on_answer` is called once,
// on that thread, with the answer, or with false when the dialog could not be shown. When
// the thread cannot be started nothing is shown, the error is returned and `on_answer` is
// not called.
base::Status<std::string> show_message_dialog(const MessageDialogSpec& spec, MessageAnswer on_answer);

}  // namespace lumen::win32
