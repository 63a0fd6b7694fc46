// The shell plug-in's set-up hook and command handler, joined so that the handler reaches
// the shell state the hook stored.
#pragma once

#include "lumen/plugin.hpp"

namespace plugins::shell {

struct ShellPluginHooks {
    lumen::PluginSetupHook set_up;
    lumen::CommandHandler command_handler;
};

ShellPluginHooks make_shell_plugin_hooks();

}  // namespace plugins::shell
