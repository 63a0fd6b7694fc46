#include "updater/download_and_install.hpp"

namespace updater {

base::Status<UpdateError> download_and_install_update(PendingUpdate& pending, const DownloadChunkCallback& on_chunk,
                                                         const DownloadFinishedCallback& on_finished,
                                                         const InstallEnvironment& environment) {
    auto bytes = download_update(pending, on_chunk, on_finished);
    if (!bytes) return base::err(std::move(bytes).error());
    return install_update(pending, bytes->bytes(), environment);
}

}  // namespace updater
