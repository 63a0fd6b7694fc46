// Brings a web view's page back when its web process ends or its main-frame load fails,
// as `PageRecovery` decides: each end and each failed load is reported on standard error;
// the shell's error page is shown under an address that `ShellPageGate` admits, so no
// page reaches it or any other shell page; its button, its pause and the network coming
// back load the page again. WebKit's own error page for a failed address never shows.
#pragma once

#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace lumen::gtk {

// `start_address` stands in while the view has no address yet. Lives as long as `view`.
void recover_page_faults(WebKitWebView* view, std::string page_label, std::string start_address);

}  // namespace lumen::gtk
