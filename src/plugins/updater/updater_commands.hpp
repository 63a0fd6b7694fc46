// The updater's page commands: check, download, download_and_install and install. Those
// that reach update servers run on the updater's own request pool, the install on the
// task runtime; each answers the page when it ends, a failure with the message text of
// its update error.
#pragma once

#include "lumen/application.hpp"
#include "lumen/bridge/command_invocation.hpp"
#include "plugins/updater/request_pool.hpp"
#include "updater/http_time_limits.hpp"
#include "updater/install.hpp"

#include <memory>
#include <utility>

namespace plugins::updater {

// What the commands reach: the application (for the update client) and the installer
// hand-over's environment (the system's unless replaced in tests).
struct UpdaterCommandContext {
    UpdaterCommandContext(lumen::ApplicationHandle app_in, ::updater::InstallEnvironment install_environment_in)
        : app(std::move(app_in)), install_environment(std::move(install_environment_in)) {}

    lumen::ApplicationHandle app;
    ::updater::InstallEnvironment install_environment;
    std::shared_ptr<RequestPool> requests = std::make_shared<RequestPool>();
    ::updater::HttpTimeLimits time_limits;  // shortened by tests
};

// Takes the four commands and declines any other.
bool handle_updater_command(const std::shared_ptr<const UpdaterCommandContext>& context,
                            lumen::CommandInvocation& invocation);

}  // namespace plugins::updater
