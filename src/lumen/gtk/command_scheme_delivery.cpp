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
    // Runs synchronously when this thread owns the default context (the main loop's).
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)),
                               release_task);
}

}  // namespace lumen::gtk
