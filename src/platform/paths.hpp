// Well-known folders.
#pragma once

#include "base/result.hpp"

#include <filesystem>
#include <string>

namespace platform {

// The user's local application-data folder (Windows: FOLDERID_LocalAppData;
// Linux: $XDG_DATA_HOME, else ~/.local/share).
base::Result<std::filesystem::path, std::string> local_app_data_dir();

// The user's cache folder (Windows: FOLDERID_LocalAppData; Linux: $XDG_CACHE_HOME, else
// ~/.cache).
base::Result<std::filesystem::path, std::string> cache_dir();

// The system's temporary folder.
std::filesystem::path temp_dir();

}  // namespace platform
