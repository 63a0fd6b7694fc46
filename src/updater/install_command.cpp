#include "updater/install_command.hpp"

#include "support/text/utf8.hpp"
#include "updater/install_arguments.hpp"

#include <cstdlib>

namespace updater {

std::string msiexec_path() {
    const char* root = std::getenv("SYSTEMROOT");
    if (root == nullptr || !support::text::is_valid_utf8(std::string_view(root))) {
        return "msiexec.exe";
    }
    return std::string(root) + "\\System32\\msiexec.exe";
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
    launch.file = installer.kind == InstallerKind::Msi ? std::filesystem::path(msiexec_path()) : installer.path;
    launch.arguments = installer_arguments(installer, mode, process_args, installer_args);
    launch.parameters = join_parameters(launch.arguments);
    return launch;
}

}  // namespace updater
