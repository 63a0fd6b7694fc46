// Asking the update endpoints for a newer release.
#pragma once

#include "base/result.hpp"
#include "updater/pending_update.hpp"
#include "updater/update_client.hpp"
#include "updater/update_error.hpp"

#include <cstddef>
#include <optional>

namespace updater {

// A manifest body larger than this, or nested deeper, is refused as unreadable.
inline constexpr std::size_t kManifestBodyLimit = 4 * 1024 * 1024;
inline constexpr std::size_t kManifestDepthLimit = 128;

// Asks the endpoints in order until one yields a release manifest. Blocks until done;
// each request ends after the client's `time_limits.check` at the latest.
// No value: no endpoint offers a release newer than the running version (or one
// answered 204).
base::Result<std::optional<PendingUpdate>, UpdateError> check_for_update(const UpdateClient& client);

}  // namespace updater
