#include "plugins/command_args.hpp"

#include <variant>

namespace plugins {

lumen::CommandArgRequest CommandArgs::request(std::string_view key) const {
    return {invocation_.message.name, key, invocation_.message, invocation_.grants, plugin_};
}

base::Result<std::string, lumen::CommandError> CommandArgs::text(std::string_view key) const {
    return lumen::read_command_arg(request(key));
}

base::Result<std::optional<std::string>, lumen::CommandError> CommandArgs::optional_text(
    std::string_view key) const {
    const auto* json = std::get_if<nlohmann::json>(&invocation_.message.payload);
    if (json != nullptr && json->is_object()) {
        const auto member = json->find(key);
        if (member == json->end() || member->is_null()) return std::optional<std::string>();
    }
    auto value = text(key);
    if (!value) return base::err(std::move(value).error());
    return std::optional<std::string>(std::move(value).value());
}

lumen::CommandError plugin_not_set_up(std::string_view plugin) {
    std::string text = "the ";
    text += plugin;
    text += " plug-in has not been set up";
    return lumen::CommandError::text(std::move(text));
}

}  // namespace plugins
