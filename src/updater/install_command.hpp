// What the hand-over starts: the installer itself (NSIS) or msiexec (MSI), with the
// argument list and its parameter text.
#pragma once

#include "updater/install_kind.hpp"
#include "updater/updater_settings.hpp"
#include "platform/installer_handover.hpp"

#include <string>
#include <vector>

namespace updater {

// SYSTEMROOT followed by "\System32\msiexec.exe" when it is set and valid UTF-8, else
// "msiexec.exe" for the search path.
std::string msiexec_path();

// The argument list joined by single spaces, without further quoting.
std::string join_parameters(const std::vector<std::string>& arguments);

platform::InstallerLaunch installer_launch(const Installer& installer, InstallMode mode,
                                           const std::vector<std::string>& process_args,
                                           const std::vector<std::string>& installer_args);

}  // namespace updater
