#include "updater/install.hpp"

#include "updater/install_command.hpp"
#include "updater/install_locate.hpp"
#include "support/console.hpp"
#include "base/concat.hpp"

namespace updater {

namespace {

// The Windows hand-over, like the shell's own, does not examine whether the installer
// started: the process ends with exit code 0 either way. The Linux stand-in says so on
// standard error first, without letting a failed write keep the process from ending.
void report_failed_start([[maybe_unused]] const platform::InstallerLaunch& launch,
                         [[maybe_unused]] const std::string& error) {
#if !defined(_WIN32)
    support::write_stderr_best_effort(
        base::concat({"failed to start the installer `", launch.file.string(), "`: ", error, "\n"}));
#endif
}

}  // namespace

base::Status<UpdateError> install_update(PendingUpdate& pending, std::span<const std::uint8_t> bytes,
                                            const InstallEnvironment& environment) {
    auto installer = locate_installer(pending, bytes, environment.temp_root);
    if (!installer) return base::err(std::move(installer).error());
    const auto launch = installer_launch(*installer, pending.settings.windows.install_mode, pending.process_args,
                                         pending.installer_args);
    if (pending.before_exit) pending.before_exit();
    if (auto started = environment.start_installer(launch); !started) report_failed_start(launch, started.error());
    environment.exit_process(0);
    return base::ok();
}

}  // namespace updater
