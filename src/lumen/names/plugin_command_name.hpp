// Plug-in command names: "plugin:", the plug-in's name, a vertical bar and the command
// ("plugin:shell|open"). The page sends a plug-in command under this name, and the grant
// table keys its grants by it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumen {

inline constexpr std::string_view kPluginCommandPrefix = "plugin:";
inline constexpr char kPluginCommandSeparator = '|';

// Whether `name` addresses a plug-in: it begins with the prefix, whatever follows.
constexpr bool is_plugin_command(std::string_view name) { return name.starts_with(kPluginCommandPrefix); }

struct PluginCommandName {
    std::string_view plugin;
    std::string_view command;
};

// "plugin:shell|open" → shell and open. Without a bar the command is empty; the command
// ends at a further bar. Unset for names without the prefix.
constexpr std::optional<PluginCommandName> split_plugin_command(std::string_view name) {
    if (!is_plugin_command(name)) return std::nullopt;
    const std::string_view rest = name.substr(kPluginCommandPrefix.size());
    const std::size_t bar = rest.find(kPluginCommandSeparator);
    if (bar == std::string_view::npos) return PluginCommandName{rest, {}};
    const std::string_view after = rest.substr(bar + 1);
    return PluginCommandName{rest.substr(0, bar), after.substr(0, after.find(kPluginCommandSeparator))};
}

// The name of `command` of `plugin`: "plugin:" + plugin + "|" + command.
inline std::string plugin_command_name(std::string_view plugin, std::string_view command) {
    std::string name(kPluginCommandPrefix);
    name += plugin;
    name += kPluginCommandSeparator;
    name += command;
    return name;
}

}  // namespace lumen
