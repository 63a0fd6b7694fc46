// Keeps a page view's command port told which document its top frame has committed.
#pragma once

#include "lumen/bridge/page_command_port.hpp"

#include <memory>

typedef struct _WebKitWebView WebKitWebView;

namespace lumen::gtk {

// From each commit of a main-frame load on, `port` takes commands from the committed
// document's origin only. A navigation that is pending or has failed commits nothing, so
// it never lends its address to the document that still runs.
void follow_top_document(WebKitWebView* view, std::shared_ptr<PageCommandPort> port);

}  // namespace lumen::gtk
