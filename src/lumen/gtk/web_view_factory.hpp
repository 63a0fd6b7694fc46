// Making a WebKit web view from a window's settings and loading its page.
#pragma once

#include "lumen/bridge/page_command_port.hpp"
#include "lumen/runtime.hpp"

#include <memory>

#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace lumen::gtk {

// A new web view (floating reference) with its own web context, profile folder, user
// agent and page scripts, the shell's two custom schemes and its message channel, whose
// command requests go to `commands` (told of each document the top frame commits), the
// navigation rules of the shell, and recovery from the ends of its web process and from
// failed loads.
base::Result<WebKitWebView*, std::string> create_web_view(const WindowSettings& settings,
                                                             const PageViewOptions& options,
                                                             std::shared_ptr<PageCommandPort> commands);

// The address a window's `url` setting names.
std::string page_address(const PageUrl& url);

void load_page(WebKitWebView* view, const PageUrl& url);

}  // namespace lumen::gtk
