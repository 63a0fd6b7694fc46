// The web view's message channel: the road of command envelopes once the page's POSTs
// fail. Only a relay script in the shell's own script world of the top frame reaches it,
// so frames cannot; an envelope is judged by the origin of the document whose relay sent it,
// taken only while that document is the top frame's committed one, and answered by running
// the page's callback in the top frame.
#pragma once

#include "lumen/bridge/page_command_port.hpp"

#include <memory>

typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace lumen::gtk {

void register_message_channel(WebKitUserContentManager* manager, std::shared_ptr<PageCommandPort> port);

}  // namespace lumen::gtk
