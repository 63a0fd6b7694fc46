// The shell plug-in's page commands: open, and execute, spawn, stdin_write and kill.
#pragma once

#include "lumen/bridge/command_invocation.hpp"
#include "plugins/shell/shell_state.hpp"

namespace plugins::shell {

// Takes the five commands and declines any other. open takes `path` and an optional
// `with`. The process commands need a shell scope entry that allows the program; the
// program ships none, so each is refused with an error naming the command.
bool handle_shell_command(const ShellState& state, lumen::CommandInvocation& invocation);

}  // namespace plugins::shell
