#include "updater/install.hpp"

#include "updater/install_command.hpp"
#include "updater/install_locate.hpp"

namespace updater {

base::Status<UpdateError> install_update(PendingUpdate& pending, std::span<const std::uint8_t> bytes,
                                            const InstallEnvironment& environment) {
    auto installer = locate_installer(pending, bytes, environment.temp_root);
    if (!installer) return base::err(std::move(installer).error());
    const auto launch = installer_launch(*installer, pending.settings.windows.install_mode, pending.process_args,
                                         pending.installer_args);
    if (pending.before_exit) pending.before_exit();
    environment.start_installer(launch);
    environment.exit_process(0);
    return base::ok();
}

}  // namespace updater
