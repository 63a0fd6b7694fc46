// The shell plug-in's set-up and exit hooks.
#pragma once

#include "lumen/application.hpp"
#include "lumen/loop_event.hpp"
#include "lumen/plugin.hpp"
#include "plugins/shell/shell_state.hpp"

#include <memory>

#include <nlohmann/json.hpp>

namespace plugins::shell {

// Reads the settings, makes the open scope (a pattern that does not compile is fatal:
// "invalid regex " and the reason) and stores the shell state unless one is stored.
// Gives the stored state.
base::Result<std::shared_ptr<ShellState>, lumen::PluginSetupError> set_up_shell(lumen::ApplicationHandle& app,
                                                                                    const nlohmann::json& slice);

// At the exit event: takes every child out of the table and asks each to end, ignoring
// failures. A missing shell state is fatal.
void kill_shell_children(lumen::ApplicationHandle& app, const lumen::LoopEvent& event);

}  // namespace plugins::shell
