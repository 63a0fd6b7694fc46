// The shell plug-in's settings, read from its slice of the plug-in settings.
#pragma once

#include "base/result.hpp"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace plugins::shell {

struct ShellSettings {
    // The open scope's pattern: none for `open` absent or false, the web-mail-phone
    // pattern for true, "^" + text + "$" for a text.
    std::optional<std::string> open_pattern;
};

// JSON null gives the defaults; anything else must be an object.
base::Result<ShellSettings, std::string> read_shell_settings(const nlohmann::json& slice);

}  // namespace plugins::shell
