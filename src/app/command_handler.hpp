// The program's own page commands: `greet`.
#pragma once

#include "lumen/bridge/command_invocation.hpp"

#include <string>
#include <string_view>

namespace mirelune {

inline constexpr std::string_view kGreetCommand = "greet";
inline constexpr std::string_view kGreetingClosing = "! You've been greeted from Mirelune!";

// "Hello, <name>" and the closing phrase.
std::string greeting(std::string_view name);

// Takes only "greet" (exactly), answering the greeting for the text argument `name` or the
// argument's error; declines every other name and answers nothing.
bool app_command_handler(lumen::CommandInvocation& invocation);

}  // namespace mirelune
