#include "lumen/gtk/command_scheme_delivery.hpp"

#include <glib.h>

namespace lumen::gtk {

namespace {

gboolean run_task(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void release_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void run_on_main_thread(std::function<void()> task) {
    // The main thread owns the default context while the loop runs.
    if (g_main_context_is_owner(g_main_context_default())) {
        task();
        return;
    }
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)), release_task);
}

}  // namespace lumen::gtk
