// The updater plug-in: at set-up it reads its settings and stores the updater's state.
#pragma once

#include "lumen/plugin.hpp"
#include "plugins/updater/updater_state.hpp"
#include "updater/install.hpp"

#include <nlohmann/json.hpp>

namespace plugins::updater {

// The plug-in named "updater": a set-up hook holding `options`, and the page commands
// check, download, download_and_install and install, whose installer hand-over uses
// `install_environment`. A reserved name is fatal ("valid plugin").
lumen::Plugin build_updater_plugin(UpdaterPluginOptions options, ::updater::InstallEnvironment install_environment = {});

// The state made from the settings slice and the options made in code: the public key
// replaced by the override, the extra installer arguments appended when the slice has a
// `windows` object, the target override. Fails with the settings reader's text.
base::Result<UpdaterState, std::string> make_updater_state(const nlohmann::json& slice,
                                                              const UpdaterPluginOptions& options);

}  // namespace plugins::updater
