// Brings a web view's page back when its web process ends: each end is reported on
// standard error, and the page is loaded again or the shell's error page is shown, as
// `PageRecovery` decides; the error page's button loads the page again.
#pragma once

#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace lumen::gtk {

// `start_address` stands in while the view has no address yet. Lives as long as `view`.
void recover_web_process_ends(WebKitWebView* view, std::string page_label, std::string start_address);

}  // namespace lumen::gtk
