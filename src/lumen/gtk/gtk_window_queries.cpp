/*
 * Answers WindowQueries for one GtkWindow and its WebKitWebView by asking GTK and GDK afresh on
 * each call. GDK reports logical pixels, so positions and sizes are multiplied by an integer scale
 * factor to give physical pixels. Queries that need the native GdkWindow give zeros, an empty
 * state or nullopt before the window is realized. Apart from reads, toggle_maximize and
 * toggle_devtools change the window, and devtools_open_ is the only state kept between calls.
 */
#include "lumen/gtk/gtk_window_queries.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <string_view>

namespace lumen::gtk {

namespace {

// Widens before multiplying; e.g. x = -100 at scale 2 gives -200.
std::int32_t scaled(int logical, int scale) { return static_cast<std::int32_t>(logical) * scale; }
// Zero or negative sizes give 0 because the result is unsigned; e.g. width 640 at scale 2 gives
// 1280.
std::uint32_t scaled_size(int logical, int scale) {
    return logical <= 0 ? 0U : static_cast<std::uint32_t>(logical) * static_cast<std::uint32_t>(scale);
}

// Geometry and work area are scaled by the monitor's own factor, not the window's.
MonitorInfo monitor_info(GdkMonitor* monitor) {
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle geometry{};
    GdkRectangle work_area{};
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work_area);
    MonitorInfo info;
    // The name stays empty when GDK reports no model.
    if (const char* model = gdk_monitor_get_model(monitor)) info.name = model;
    info.size = {scaled_size(geometry.width, scale), scaled_size(geometry.height, scale)};
    info.position = {scaled(geometry.x, scale), scaled(geometry.y, scale)};
    info.work_area_size = {scaled_size(work_area.width, scale), scaled_size(work_area.height, scale)};
    info.work_area_position = {scaled(work_area.x, scale), scaled(work_area.y, scale)};
    info.scale_factor = scale;
    return info;
}

// Matches dark-variant theme names such as "Adwaita-dark" or "Adwaita:dark"; null gives false. The
// match is case-sensitive, so ":Dark" does not count.
bool names_dark(const char* theme) {
    if (theme == nullptr) return false;
    const std::string_view name(theme);
    return name.ends_with("-dark") || name.ends_with(":dark") || name.ends_with("-Dark");
}

}  // namespace

// Always a whole number, since GTK 3 scale factors are ints.
double GtkWindowQueries::scale_factor() const { return gtk_widget_get_scale_factor(GTK_WIDGET(window_)); }

PhysicalPosition GtkWindowQueries::inner_position() const {
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    int x = 0;
    int y = 0;
    // The client area's top-left in root coordinates; an unrealized window leaves 0,0.
    if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window_))) gdk_window_get_origin(native, &x, &y);
    return {scaled(x, scale), scaled(y, scale)};
}

PhysicalSize GtkWindowQueries::inner_size() const {
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    int width = 0;
    int height = 0;
    gtk_window_get_size(window_, &width, &height);
    return {scaled_size(width, scale), scaled_size(height, scale)};
}

PhysicalPosition GtkWindowQueries::outer_position() const {
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    GdkRectangle frame{};
    // Frame extents include the window manager's frame; an unrealized window leaves 0,0.
    if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window_))) gdk_window_get_frame_extents(native, &frame);
    return {scaled(frame.x, scale), scaled(frame.y, scale)};
}

PhysicalSize GtkWindowQueries::outer_size() const {
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window_));
    // Unlike outer_position, falls back to the inner size rather than zero.
    if (native == nullptr) return inner_size();
    GdkRectangle frame{};
    gdk_window_get_frame_extents(native, &frame);
    return {scaled_size(frame.width, scale), scaled_size(frame.height, scale)};
}

WindowFlags GtkWindowQueries::flags() const {
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window_));
    // An unrealized window counts as neither fullscreen nor minimized.
    const GdkWindowState state = native == nullptr ? GdkWindowState{} : gdk_window_get_state(native);
    WindowFlags flags;
    flags.closable = gtk_window_get_deletable(window_) != FALSE;
    flags.decorated = gtk_window_get_decorated(window_) != FALSE;
    flags.enabled = gtk_widget_is_sensitive(GTK_WIDGET(window_)) != FALSE;
    flags.focused = gtk_window_is_active(window_) != FALSE;
    flags.fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    flags.resizable = gtk_window_get_resizable(window_) != FALSE;
    flags.maximizable = flags.resizable;  // GTK maximizes only resizable windows
    flags.maximized = gtk_window_is_maximized(window_) != FALSE;
    flags.minimizable = true;  // a normal GTK top-level can always be iconified
    flags.minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    flags.visible = gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE;
    return flags;
}

std::string GtkWindowQueries::title() const {
    const char* title = gtk_window_get_title(window_);
    return title == nullptr ? std::string() : std::string(title);
}

Theme GtkWindowQueries::theme() const {
    // GTK_THEME overrides the settings' theme for the whole process.
    if (names_dark(g_getenv("GTK_THEME"))) return Theme::Dark;
    GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(window_));
    gboolean prefer_dark = FALSE;
    gchar* theme_name = nullptr;
    // Reads both settings in one call; the theme name is a new string, freed below.
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme_name, nullptr);
    // Either the prefer-dark setting or a dark-named theme makes the answer Dark.
    const bool dark = prefer_dark != FALSE || names_dark(theme_name);
    g_free(theme_name);
    return dark ? Theme::Dark : Theme::Light;
}

std::optional<MonitorInfo> GtkWindowQueries::current_monitor() const {
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window_));
    if (native == nullptr) return std::nullopt;
    // The monitor GDK associates with the window's native surface; null gives nullopt.
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(GTK_WIDGET(window_)), native);
    if (monitor == nullptr) return std::nullopt;
    return monitor_info(monitor);
}

std::optional<MonitorInfo> GtkWindowQueries::primary_monitor() const {
    GdkMonitor* monitor = gdk_display_get_primary_monitor(gtk_widget_get_display(GTK_WIDGET(window_)));
    if (monitor == nullptr) return std::nullopt;
    return monitor_info(monitor);
}

std::vector<MonitorInfo> GtkWindowQueries::available_monitors() const {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    std::vector<MonitorInfo> monitors;
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        // Null monitors are skipped, so the list may be shorter than count.
        if (GdkMonitor* monitor = gdk_display_get_monitor(display, i)) monitors.push_back(monitor_info(monitor));
    }
    return monitors;
}

// x and y are physical pixels, compared with scaled monitor rectangles whose left and top edges
// count as inside and right and bottom edges as outside. E.g. a 1920-wide monitor at x 0 holds
// 1919.9 but not 1920. The first match in GDK's order wins.
std::optional<MonitorInfo> GtkWindowQueries::monitor_from_point(double x, double y) const {
    for (const MonitorInfo& monitor : available_monitors()) {
        const double left = monitor.position.x;
        const double top = monitor.position.y;
        if (x >= left && y >= top && x < left + monitor.size.width && y < top + monitor.size.height) return monitor;
    }
    return std::nullopt;
}

PhysicalPosition GtkWindowQueries::cursor_position() const {
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    // The default seat's pointer, in root coordinates; with no seat or no pointer the result is
    // 0,0.
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window_)));
    GdkDevice* pointer = seat == nullptr ? nullptr : gdk_seat_get_pointer(seat);
    int x = 0;
    int y = 0;
    if (pointer != nullptr) gdk_device_get_position(pointer, nullptr, &x, &y);
    return {scaled(x, scale), scaled(y, scale)};
}

void GtkWindowQueries::toggle_maximize() {
    // Non-resizable windows are left as they are, matching flags().maximizable.
    if (gtk_window_get_resizable(window_) == FALSE) return;
    if (gtk_window_is_maximized(window_) != FALSE) {
        gtk_window_unmaximize(window_);
    } else {
        gtk_window_maximize(window_);
    }
}

PhysicalPosition GtkWindowQueries::page_view_position() const {
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    int x = 0;
    int y = 0;
    // The view's origin in the window's coordinates, then scaled.
    gtk_widget_translate_coordinates(GTK_WIDGET(view_), GTK_WIDGET(window_), 0, 0, &x, &y);
    return {scaled(x, scale), scaled(y, scale)};
}

PhysicalSize GtkWindowQueries::page_view_size() const {
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(view_));
    // The allocated size, 0 before the view has been allocated.
    return {scaled_size(gtk_widget_get_allocated_width(GTK_WIDGET(view_)), scale),
            scaled_size(gtk_widget_get_allocated_height(GTK_WIDGET(view_)), scale)};
}

void GtkWindowQueries::toggle_devtools() {
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_);
    if (devtools_open_) {
        webkit_web_inspector_close(inspector);
    } else {
        // Developer extras are switched on before the first show and left on afterwards.
        webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view_), TRUE);
        webkit_web_inspector_show(inspector);
    }
    // Flips whichever branch ran, so the next call takes the other one.
    devtools_open_ = !devtools_open_;
}

}  // namespace lumen::gtk
