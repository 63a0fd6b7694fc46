// The window queries answered from a GTK window and its WebKit view.
#pragma once

#include "lumen/window_queries.hpp"

// Adapts one GTK top-level window and the WebKit view inside it to WindowQueries. The opaque
// typedefs let the class hold raw pointers without including GTK or WebKit headers. It borrows
// both pointers and owns neither.
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace lumen::gtk {

class GtkWindowQueries final : public WindowQueries {
public:
    // Both must outlive the queries.
    GtkWindowQueries(GtkWindow* window, WebKitWebView* view) : window_(window), view_(view) {}

    double scale_factor() const override;
    PhysicalPosition inner_position() const override;
    PhysicalSize inner_size() const override;
    PhysicalPosition outer_position() const override;
    PhysicalSize outer_size() const override;
    WindowFlags flags() const override;
    std::string title() const override;
    Theme theme() const override;
    std::optional<MonitorInfo> current_monitor() const override;
    std::optional<MonitorInfo> primary_monitor() const override;
    std::vector<MonitorInfo> available_monitors() const override;
    std::optional<MonitorInfo> monitor_from_point(double x, double y) const override;
    PhysicalPosition cursor_position() const override;
    void toggle_maximize() override;
    PhysicalPosition page_view_position() const override;
    PhysicalSize page_view_size() const override;
    void toggle_devtools() override;

private:
    GtkWindow* window_;
    WebKitWebView* view_;
    // Set by each toggle_devtools call and false at first; the inspector's actual state is not
    // read back.
    bool devtools_open_ = false;
};

}  // namespace lumen::gtk
