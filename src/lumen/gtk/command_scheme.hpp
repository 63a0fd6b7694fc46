// The command scheme of a web context: page command requests arrive as HTTP POSTs, are
// judged by their Origin header, which must be the origin of the top frame's committed
// document, and answered by the scheme's HTTP response.
#pragma once

#include "lumen/bridge/page_command_port.hpp"

#include <memory>

typedef struct _WebKitWebContext WebKitWebContext;

namespace lumen::gtk {

// Registers the command scheme on `context`, secure and CORS-enabled, handing its requests
// to `port`. A request without a readable origin or with a wrong key is finished with an
// empty response that answers nothing.
void register_command_scheme(WebKitWebContext* context, std::shared_ptr<PageCommandPort> port);

}  // namespace lumen::gtk
