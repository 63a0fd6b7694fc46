// The accepted update's whole road: download, signature check, installer hand-over.
#pragma once

#include "base/result.hpp"
#include "updater/download.hpp"
#include "updater/install.hpp"
#include "updater/pending_update.hpp"
#include "updater/update_error.hpp"

namespace updater {

// Runs download_update, then install_update with the verified bytes. A started
// hand-over ends the process, so this returns only with an error, or with success
// where `environment.exit_process` returns.
base::Status<UpdateError> download_and_install_update(PendingUpdate& pending, const DownloadChunkCallback& on_chunk,
                                                         const DownloadFinishedCallback& on_finished,
                                                         const InstallEnvironment& environment = {});

}  // namespace updater
