#include "plugins/updater/update_metadata.hpp"

#include "support/time/rfc3339.hpp"

namespace plugins::updater {

nlohmann::ordered_json update_metadata(const ::updater::PendingUpdate& pending, lumen::ResourceId rid) {
    nlohmann::ordered_json date = nullptr;
    if (pending.date) {
        date = support::time::format_release_date(
            {pending.date->unix_seconds, pending.date->nanoseconds, pending.date->offset_minutes});
    }
    return {{"rid", rid},
            {"available", true},
            {"currentVersion", pending.current_version},
            {"version", pending.version},
            {"date", std::move(date)},
            {"body", pending.body ? nlohmann::ordered_json(*pending.body) : nlohmann::ordered_json(nullptr)}};
}

nlohmann::ordered_json no_update_metadata() {
    return {{"rid", nullptr}, {"available", false}, {"currentVersion", ""},
            {"version", ""},  {"date", nullptr},    {"body", nullptr}};
}

}  // namespace plugins::updater
