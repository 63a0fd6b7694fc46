// The update client for the running application.
#pragma once

#include "lumen/application.hpp"
#include "base/result.hpp"
#include "updater/update_client.hpp"
#include "updater/update_error.hpp"

namespace mirelune::update {

// Built from the updater plug-in's state (its absence is a fatal error), the package
// identity and the process arguments, with clean_up_before_exit as the before-exit hook.
base::Result<updater::UpdateClient, updater::UpdateError> update_client_for_app(
    const lumen::ApplicationHandle& handle);

}  // namespace mirelune::update
