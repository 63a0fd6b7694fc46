// What the core plug-ins ask of a native window and its page view: geometry in physical
// pixels, monitors, state flags, theme and title. Main thread only.
#pragma once

#include "lumen/config/window_settings.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumen {

struct PhysicalPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct MonitorInfo {
    std::optional<std::string> name;
    PhysicalSize size;
    PhysicalPosition position;
    PhysicalSize work_area_size;
    PhysicalPosition work_area_position;
    double scale_factor = 1.0;
};

struct WindowFlags {
    bool closable = false;
    bool decorated = false;
    bool enabled = false;
    bool focused = false;
    bool fullscreen = false;
    bool maximizable = false;
    bool maximized = false;
    bool minimizable = false;
    bool minimized = false;
    bool resizable = false;
    bool visible = false;
};

class WindowQueries {
public:
    virtual ~WindowQueries() = default;

    virtual double scale_factor() const = 0;
    // The client area, and the window with its frame.
    virtual PhysicalPosition inner_position() const = 0;
    virtual PhysicalSize inner_size() const = 0;
    virtual PhysicalPosition outer_position() const = 0;
    virtual PhysicalSize outer_size() const = 0;
    virtual WindowFlags flags() const = 0;
    virtual std::string title() const = 0;
    virtual Theme theme() const = 0;

    virtual std::optional<MonitorInfo> current_monitor() const = 0;
    virtual std::optional<MonitorInfo> primary_monitor() const = 0;
    virtual std::vector<MonitorInfo> available_monitors() const = 0;
    // The monitor holding the point (physical pixels of the desktop); nothing when none does.
    virtual std::optional<MonitorInfo> monitor_from_point(double x, double y) const = 0;
    // The pointer on the desktop.
    virtual PhysicalPosition cursor_position() const = 0;

    // Maximizes a resizable window, or restores a maximized one.
    virtual void toggle_maximize() = 0;

    // The page view inside the window.
    virtual PhysicalPosition page_view_position() const = 0;
    virtual PhysicalSize page_view_size() const = 0;
    // Opens the page's developer tools, or closes them when open.
    virtual void toggle_devtools() = 0;
};

}  // namespace lumen
