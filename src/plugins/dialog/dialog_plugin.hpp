// The dialog plug-in: its page script replaces the page's alert and confirm, its set-up
// stores the message-dialog component.
#pragma once

#include "lumen/plugin.hpp"

namespace plugins::dialog {

// The plug-in named "dialog". A reserved name is fatal ("valid plugin").
lumen::Plugin init_dialog_plugin();

}  // namespace plugins::dialog
