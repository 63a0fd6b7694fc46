#include "lumen/core_plugins/window/window_json.hpp"

namespace lumen {

nlohmann::json position_json(const PhysicalPosition& position) { return {{"x", position.x}, {"y", position.y}}; }

nlohmann::json size_json(const PhysicalSize& size) { return {{"width", size.width}, {"height", size.height}}; }

nlohmann::json monitor_json(const MonitorInfo& monitor) {
    return {
        {"name", monitor.name ? nlohmann::json(*monitor.name) : nlohmann::json(nullptr)},
        {"size", size_json(monitor.size)},
        {"position", position_json(monitor.position)},
        {"workArea", {{"position", position_json(monitor.work_area_position)}, {"size", size_json(monitor.work_area_size)}}},
        {"scaleFactor", monitor.scale_factor},
    };
}

nlohmann::json monitor_json(const std::optional<MonitorInfo>& monitor) {
    return monitor ? monitor_json(*monitor) : nlohmann::json(nullptr);
}

nlohmann::json monitors_json(const std::vector<MonitorInfo>& monitors) {
    nlohmann::json list = nlohmann::json::array();
    for (const MonitorInfo& monitor : monitors) list.push_back(monitor_json(monitor));
    return list;
}

nlohmann::json theme_json(Theme theme) { return theme == Theme::Dark ? "dark" : "light"; }

}  // namespace lumen
