#include "updater/install_command.hpp"

#include "base/utf8_path.hpp"
#include "platform/environment.hpp"
#include "support/text/utf8.hpp"
#include "updater/install_arguments.hpp"

namespace updater {

std::string msiexec_path() {
    const auto root = platform::environment_variable("SYSTEMROOT");
    if (!root || !support::text::is_valid_utf8(*root)) {
        return "msiexec.exe";
    }
    return *root + "\\System32\\msiexec.exe";
}

std::string join_parameters(const std::vector<std::string>& arguments) {
    std::string joined;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += arguments[i];
    }
    return joined;
}

platform::InstallerLaunch installer_launch(const Installer& installer, InstallMode mode,
                                           const std::vector<std::string>& process_args,
                                           const std::vector<std::string>& installer_args) {
    platform::InstallerLaunch launch;
    launch.file = installer.kind == InstallerKind::Msi ? base::utf8_path(msiexec_path()) : installer.path;
    launch.arguments = installer_arguments(installer, mode, process_args, installer_args);
    launch.parameters = join_parameters(launch.arguments);
    return launch;
}

}  // namespace updater
