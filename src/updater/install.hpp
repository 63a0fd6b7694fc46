// The installer hand-over: find the installer in the verified package, run the
// before-exit hook, start the installer and end the process with exit code 0. On Linux a
// failed start is reported on standard error before the exit.
#pragma once

#include "updater/pending_update.hpp"
#include "updater/update_error.hpp"
#include "platform/installer_handover.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"
#include "base/result.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace updater {

// What the hand-over reaches outside itself; the defaults are the system's.
struct InstallEnvironment {
    std::filesystem::path temp_root = platform::temp_dir();
    std::function<base::Status<std::string>(const platform::InstallerLaunch&)> start_installer =
        platform::start_installer;
    std::function<void(int)> exit_process = platform::exit_process_now;
};

// Returns only with an error, or, when `environment.exit_process` returns, with success.
// Update temporary folders it creates are left behind in every case.
base::Status<UpdateError> install_update(PendingUpdate& pending, std::span<const std::uint8_t> bytes,
                                            const InstallEnvironment& environment = {});

}  // namespace updater
