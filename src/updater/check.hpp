// Asking the update endpoints for a newer release.
#pragma once

#include "base/result.hpp"
#include "updater/pending_update.hpp"
#include "updater/update_client.hpp"
#include "updater/update_error.hpp"

#include <optional>

namespace updater {

// Asks the endpoints in order until one yields a release manifest. Blocks until done.
// No value: no endpoint offers a release newer than the running version (or one
// answered 204).
base::Result<std::optional<PendingUpdate>, UpdateError> check_for_update(const UpdateClient& client);

}  // namespace updater
