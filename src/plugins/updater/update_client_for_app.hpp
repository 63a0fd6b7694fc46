// The update client for the running application.
#pragma once

#include "lumen/application.hpp"
#include "base/result.hpp"
#include "updater/update_client.hpp"
#include "updater/update_error.hpp"

namespace plugins::updater {

// What the client is built from: the updater plug-in's state (its absence is a fatal
// error), the package identity and the process arguments, with clean_up_before_exit as
// the before-exit hook. Callers may set headers, timeout, proxy and target before building.
::updater::UpdateClientBuilder update_client_builder_for_app(const lumen::ApplicationHandle& handle);

// The client built from update_client_builder_for_app as it stands.
base::Result<::updater::UpdateClient, ::updater::UpdateError> update_client_for_app(
    const lumen::ApplicationHandle& handle);

}  // namespace plugins::updater
