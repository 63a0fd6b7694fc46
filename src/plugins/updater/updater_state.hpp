// What the updater plug-in stores at set-up for the software-update component.
#pragma once

#include "updater/updater_settings.hpp"

#include <optional>
#include <string>
#include <vector>

namespace plugins::updater {

// The updater's settings made in code; the program leaves all three empty.
struct UpdaterPluginOptions {
    std::vector<std::string> installer_args;
    std::optional<std::string> target;
    std::optional<std::string> pubkey;
};

struct UpdaterState {
    ::updater::UpdaterSettings settings;  // pubkey and installer arguments already merged with the options
    std::optional<std::string> target;
};

}  // namespace plugins::updater
