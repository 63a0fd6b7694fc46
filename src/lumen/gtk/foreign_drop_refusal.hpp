// Drops from other programs (files from a file manager, text from another window) kept
// away from a window, while drags that start in the window itself, such as the page's own
// drag and drop, go on as usual.
#pragma once

typedef struct _GtkWidget GtkWidget;

namespace lumen::gtk {

// From now on until `toplevel` is destroyed, every drag into it whose source is not a
// widget of this process is answered as not accepted and never reaches its widgets.
// Main thread only.
void refuse_foreign_drops(GtkWidget* toplevel);

}  // namespace lumen::gtk
