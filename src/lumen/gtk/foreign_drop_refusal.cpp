#include "lumen/gtk/foreign_drop_refusal.hpp"

#include <algorithm>
#include <vector>

#include <gtk/gtk.h>

namespace lumen::gtk {

namespace {

// The toplevels that refuse foreign drops; touched on the main thread only.
std::vector<GtkWidget*>& refusing_toplevels() {
    static std::vector<GtkWidget*> toplevels;
    return toplevels;
}

bool is_drop_target_event(GdkEventType type) {
    return type == GDK_DRAG_ENTER || type == GDK_DRAG_LEAVE || type == GDK_DRAG_MOTION || type == GDK_DROP_START;
}

bool refuses(GdkWindow* window) {
    if (window == nullptr) return false;
    gpointer owner = nullptr;
    gdk_window_get_user_data(gdk_window_get_toplevel(window), &owner);
    const auto& toplevels = refusing_toplevels();
    return owner != nullptr && std::find(toplevels.begin(), toplevels.end(), owner) != toplevels.end();
}

// GTK delivers drag events to the destination's widgets from its own event handling, past
// every widget signal: a foreign drag is answered here, before GTK sees it. A drag that a
// widget of this process started has a source widget.
void filter_event(GdkEvent* event, gpointer) {
    if (is_drop_target_event(event->type) && refuses(event->dnd.window) &&
        gtk_drag_get_source_widget(event->dnd.context) == nullptr) {
        if (event->type == GDK_DRAG_MOTION) {
            gdk_drag_status(event->dnd.context, static_cast<GdkDragAction>(0), event->dnd.time);
        }
        if (event->type == GDK_DROP_START) {
            gdk_drop_reply(event->dnd.context, FALSE, event->dnd.time);
            gdk_drop_finish(event->dnd.context, FALSE, event->dnd.time);
        }
        return;
    }
    gtk_main_do_event(event);
}

void on_destroy(GtkWidget* toplevel, gpointer) {
    auto& toplevels = refusing_toplevels();
    toplevels.erase(std::remove(toplevels.begin(), toplevels.end(), toplevel), toplevels.end());
}

}  // namespace

void refuse_foreign_drops(GtkWidget* toplevel) {
    static const bool filter_installed = [] {
        gdk_event_handler_set(filter_event, nullptr, nullptr);
        return true;
    }();
    (void)filter_installed;
    refusing_toplevels().push_back(toplevel);
    g_signal_connect(toplevel, "destroy", G_CALLBACK(on_destroy), nullptr);
}

}  // namespace lumen::gtk
