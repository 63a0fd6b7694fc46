// Starting the installer of an update, which then replaces the program on its own.
#pragma once

#include "base/result.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct InstallerLaunch {
    // The installer, or the program that runs it; a bare name is looked up on the search path.
    std::filesystem::path file;
    std::vector<std::string> arguments;
    // The arguments joined by single spaces, the form the Windows shell takes them in.
    std::string parameters;
};

// Starts the installer and returns at once, without waiting for it. The error is the
// system's text when the installer could not be started.
base::Status<std::string> start_installer(const InstallerLaunch& launch);

}  // namespace platform
