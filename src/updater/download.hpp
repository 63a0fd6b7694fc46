// Downloading the package of a pending update and checking its signature.
#pragma once

#include "base/result.hpp"
#include "updater/package_buffer.hpp"
#include "updater/pending_update.hpp"
#include "updater/update_error.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace updater {

// Called once per body chunk, before the chunk is added to the package, with the
// chunk's length and the length the server announced (if usable).
using DownloadChunkCallback = std::function<void(std::size_t chunk_length, std::optional<std::uint64_t> total)>;
// Called once, when the body has ended, before the signature is checked.
using DownloadFinishedCallback = std::function<void()>;

// Fetches the whole package into memory and verifies it against the release's
// signature and the configured public key. Blocks until done.
base::Result<PackageBuffer, UpdateError> download_update(const PendingUpdate& pending,
                                                         const DownloadChunkCallback& on_chunk,
                                                         const DownloadFinishedCallback& on_finished);

}  // namespace updater
