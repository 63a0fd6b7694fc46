// The updater's page commands: check, download, download_and_install and install. Each runs
// as its own task on the task runtime and answers the page when it ends; a failure is
// answered with the message text of its update error.
#pragma once

#include "lumen/application.hpp"
#include "lumen/bridge/command_invocation.hpp"
#include "updater/install.hpp"

namespace plugins::updater {

// What the commands reach: the application (for the update client) and the installer
// hand-over's environment (the system's unless replaced in tests).
struct UpdaterCommandContext {
    lumen::ApplicationHandle app;
    ::updater::InstallEnvironment install_environment;
};

// Takes the four commands and declines any other.
bool handle_updater_command(const std::shared_ptr<const UpdaterCommandContext>& context,
                            lumen::CommandInvocation& invocation);

}  // namespace plugins::updater
