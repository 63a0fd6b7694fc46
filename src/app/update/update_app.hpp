// The update routine: check, confirm, download with progress lines, verify, install,
// and where an install returns, the success notice and the restart.
#pragma once

#include "lumen/application.hpp"
#include "plugins/dialog/message_dialog.hpp"
#include "base/result.hpp"
#include "updater/install.hpp"
#include "updater/update_error.hpp"

#include <functional>

namespace mirelune::update {

// What the routine reaches outside itself; the defaults are the application's.
struct UpdateFlowHooks {
    // Shows the dialog and waits for the answer; unset, the application's dialog component.
    std::function<bool(const plugins::dialog::MessageDialog&)> show_dialog;
    updater::InstallEnvironment install_environment;
    std::function<void(const lumen::ApplicationHandle&)> restart;  // unset: restart_application
};

// Success when there is no update, when the user declines it, or when the success
// notice is dismissed; the Windows hand-over ends the process before returning.
base::Status<updater::UpdateError> update_app(const lumen::ApplicationHandle& handle,
                                                 const UpdateFlowHooks& hooks = {});

}  // namespace mirelune::update
