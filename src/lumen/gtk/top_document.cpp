#include "lumen/gtk/top_document.hpp"

#include <webkit2/webkit2.h>

namespace lumen::gtk {

namespace {

using PortHandle = std::shared_ptr<PageCommandPort>;

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    // At the commit, the view's address is that of the document just committed.
    const char* address = webkit_web_view_get_uri(view);
    (*static_cast<PortHandle*>(data))->commit_top_document(address == nullptr ? "" : address);
}

void release_port(gpointer data, GClosure*) { delete static_cast<PortHandle*>(data); }

}  // namespace

void follow_top_document(WebKitWebView* view, std::shared_ptr<PageCommandPort> port) {
    g_signal_connect_data(view, "load-changed", G_CALLBACK(on_load_changed),
                          new PortHandle(std::move(port)), release_port, GConnectFlags(0));
}

}  // namespace lumen::gtk
