#include "plugins/shell/shell_settings.hpp"

#include "lumen/bridge/json_value_description.hpp"
#include "plugins/shell/open_pattern.hpp"
#include "base/concat.hpp"

namespace plugins::shell {

base::Result<ShellSettings, std::string> read_shell_settings(const nlohmann::json& slice) {
    ShellSettings settings;
    if (slice.is_null()) return settings;
    if (!slice.is_object()) return base::err(lumen::invalid_type_reason(slice, "the shell settings map"));
    const auto open = slice.find("open");
    if (open == slice.end() || open->is_null()) return settings;
    if (open->is_boolean()) {
        if (open->get<bool>()) settings.open_pattern = std::string(kDefaultOpenPattern);
        return settings;
    }
    if (open->is_string()) {
        settings.open_pattern = base::concat({"^", open->get<std::string>(), "$"});
        return settings;
    }
    return base::err("invalid type for `open`: " + lumen::describe_json_value(*open) +
                        ", expected a boolean or a pattern text");
}

}  // namespace plugins::shell
