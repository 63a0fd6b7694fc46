// The update temporary folders: "<app>-<version>-updater-<6 random letters or digits>" in
// the system's temporary folder, each new and private to the user, never removed.
#pragma once

#include "updater/pending_update.hpp"
#include "updater/update_error.hpp"
#include "base/result.hpp"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace updater {

base::Result<std::filesystem::path, UpdateError> make_update_temp_dir(const PendingUpdate& pending,
                                                                          const std::filesystem::path& temp_root);

// Writes the whole package as "<app>-<version>-installer<extension>" into a new update
// temporary folder, readable, writable and executable by the user only; `extension` is
// ".exe" or ".msi".
base::Result<std::filesystem::path, UpdateError> write_installer_file(const PendingUpdate& pending,
                                                                          std::span<const std::uint8_t> bytes,
                                                                          std::string_view extension,
                                                                          const std::filesystem::path& temp_root);

}  // namespace updater
