// The JSON forms of window geometry as pages read them: {x, y}, {width, height}, and
// monitors as {name, size, position, workArea: {position, size}, scaleFactor}.
#pragma once

#include "lumen/window_queries.hpp"

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumen {

nlohmann::json position_json(const PhysicalPosition& position);
nlohmann::json size_json(const PhysicalSize& size);
nlohmann::json monitor_json(const MonitorInfo& monitor);
// null when there is none.
nlohmann::json monitor_json(const std::optional<MonitorInfo>& monitor);
nlohmann::json monitors_json(const std::vector<MonitorInfo>& monitors);
// "light" or "dark".
nlohmann::json theme_json(Theme theme);

}  // namespace lumen
