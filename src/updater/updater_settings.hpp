// The updater's settings, read from its slice of the plug-in settings.
#pragma once

#include "support/url/url.hpp"

#include <string>
#include <vector>

namespace updater {

enum class InstallMode { Passive, Quiet, BasicUi };

struct WindowsUpdateSettings {
    InstallMode install_mode = InstallMode::Passive;
    std::vector<std::string> installer_args;
};

struct UpdaterSettings {
    std::vector<support::url::Url> endpoints;
    std::string pubkey;
    WindowsUpdateSettings windows;
    bool dangerous_insecure_transport_protocol = false;
};

}  // namespace updater
