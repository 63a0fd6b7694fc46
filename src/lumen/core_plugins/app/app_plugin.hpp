// The core plug-in "app": the application's name and version, and the shell's version.
#pragma once

#include "lumen/plugin.hpp"

#include <string_view>

namespace lumen {

// The window shell's own version, answered by framework_version.
inline constexpr std::string_view kShellVersion = "1.0.0";

// Commands: name, version, framework_version; none takes arguments.
Plugin make_app_plugin();

}  // namespace lumen
