// The updater plug-in: at set-up it reads its settings and stores the updater's state.
#pragma once

#include "lumen/plugin.hpp"
#include "plugins/updater/updater_state.hpp"

#include <nlohmann/json.hpp>

namespace plugins::updater {

// The plug-in named "updater" with a set-up hook holding `options`. A reserved name is
// fatal ("valid plugin").
// Pending: its command handler takes no command yet (check, download,
// download_and_install, install).
lumen::Plugin build_updater_plugin(UpdaterPluginOptions options);

// The state made from the settings slice and the options made in code: the public key
// replaced by the override, the extra installer arguments appended when the slice has a
// `windows` object, the target override. Fails with the settings reader's text.
base::Result<UpdaterState, std::string> make_updater_state(const nlohmann::json& slice,
                                                              const UpdaterPluginOptions& options);

}  // namespace plugins::updater
