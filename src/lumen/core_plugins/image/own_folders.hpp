// The application's own folders, the only places whose files a page may have read: its
// data folder, its cache folder (both named after the application identifier) and the
// folder of its executable, where its resources live.
#pragma once

#include "base/result.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

// The folders as the platform names them; a folder the platform cannot name is left out.
std::vector<std::filesystem::path> own_folders(std::string_view app_identifier);

// The file that `path` names, with links followed, when it lies inside one of `folders`
// (themselves taken with links followed). Refused with "path not allowed: ..." when the
// path is not absolute, names nothing, or resolves outside every folder.
base::Result<std::filesystem::path, std::string> resolve_own_file(const std::vector<std::filesystem::path>& folders,
                                                                  std::string_view path);

}  // namespace lumen
