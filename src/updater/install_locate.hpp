// Finding the installer of a package: the package itself, written as the installer file,
// or the first ".exe" or ".msi" at the top level of a ZIP package extracted into an
// update temporary folder.
#pragma once

#include "updater/install_kind.hpp"
#include "updater/pending_update.hpp"
#include "updater/update_error.hpp"
#include "base/result.hpp"

#include <cstdint>
#include <filesystem>
#include <span>

namespace updater {

base::Result<Installer, UpdateError> locate_installer(const PendingUpdate& pending,
                                                         std::span<const std::uint8_t> bytes,
                                                         const std::filesystem::path& temp_root);

// The first top-level entry of `folder`, in listing order, whose extension is exactly
// "exe" or "msi".
base::Result<Installer, UpdateError> find_installer_in_folder(const std::filesystem::path& folder);

}  // namespace updater
