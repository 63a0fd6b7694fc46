// The installer's argument list, set by the install mode, the program's own arguments and
// the configured installer arguments.
#pragma once

#include "updater/install_kind.hpp"
#include "updater/updater_settings.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace updater {

// `process_args` holds the program's own path first; the installer gets the rest.
// NSIS: mode arguments, "/UPDATE", "/ARGS", the program's arguments, `installer_args`.
// MSI: "/i", the quoted package path, the mode argument, "/promptrestart",
// `installer_args`, "AUTOLAUNCHAPP=True", LAUNCHAPPARGS="<each program argument quoted>".
std::vector<std::string> installer_arguments(const Installer& installer, InstallMode mode,
                                             const std::vector<std::string>& process_args,
                                             const std::vector<std::string>& installer_args);

// One program argument as it goes into the LAUNCHAPPARGS property: unchanged unless it is
// empty or holds a space or a double quote.
std::string quote_msi_property(std::string_view argument);

}  // namespace updater
