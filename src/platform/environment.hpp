// Reading the process's environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The variable's value in UTF-8, or nothing when it is not set. Windows keeps the
// environment in UTF-16: a value that is not valid Unicode there gives nothing too. On
// Linux the value's bytes are given as they are.
std::optional<std::string> environment_variable(std::string_view name);

}  // namespace platform
