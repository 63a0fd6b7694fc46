// The web view's message channel: the road of command envelopes once the page's POSTs
// fail. A message carries no origin; it is judged by the page view's current address and
// answered by running the page's callback in the top frame.
#pragma once

#include "lumen/bridge/page_command_port.hpp"

#include <memory>

typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace lumen::gtk {

void register_message_channel(WebKitUserContentManager* manager, std::shared_ptr<PageCommandPort> port);

}  // namespace lumen::gtk
