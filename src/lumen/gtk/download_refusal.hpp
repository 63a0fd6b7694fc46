// The page view writes no files: every download a page starts is refused before a byte of
// it is written, and responses the view cannot show are never turned into downloads.
#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace lumen::gtk {

// Refuses, for `view` and its web context, responses that are attachments or that the
// view cannot show, and cancels every download as it starts (`<a download>`, `blob:` and
// `data:` addresses, the context menu's saving items). Each refusal is reported on
// standard error with the address.
void refuse_downloads(WebKitWebView* view);

}  // namespace lumen::gtk
