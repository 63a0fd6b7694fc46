#include "lumen/core_plugins/image/own_folders.hpp"

#include "platform/paths.hpp"
#include "platform/process.hpp"

#include <algorithm>
#include <system_error>

namespace lumen {

namespace {

namespace fs = std::filesystem;

bool lies_inside(const fs::path& file, const fs::path& folder) {
    // Compared by whole components, so that "/data/app-other" is not inside "/data/app".
    auto folder_end = folder.end();
    if (!folder.empty() && folder.filename().empty()) --folder_end;  // a trailing separator
    const auto [folder_at, file_at] = std::mismatch(folder.begin(), folder_end, file.begin(), file.end());
    return folder_at == folder_end && file_at != file.end();
}

std::string refused(std::string_view path, std::string_view why) {
    return "path not allowed: " + std::string(path) + " " + std::string(why);
}

}  // namespace

// Pending: on Windows the roaming application-data folder is not among them yet.
std::vector<fs::path> own_folders(std::string_view app_identifier) {
    std::vector<fs::path> folders;
    if (auto data = platform::local_app_data_dir()) folders.push_back(*data / app_identifier);
    if (auto cache = platform::cache_dir()) folders.push_back(*cache / app_identifier);
    if (auto executable = platform::executable_path()) folders.push_back(executable->parent_path());
    return folders;
}

base::Result<fs::path, std::string> resolve_own_file(const std::vector<fs::path>& folders, std::string_view path) {
    // A NUL would cut the path short at the system call.
    if (path.find('\0') != std::string_view::npos) return base::err(refused("", "holds a NUL character"));
    const fs::path given(path);
    if (!given.is_absolute()) return base::err(refused(path, "is not absolute"));
    std::error_code error;
    fs::path file = fs::canonical(given, error);
    const bool exists = !error;
    // A missing file is judged by where it would be, so that the answer tells nothing of
    // what exists outside the folders.
    if (!exists) file = fs::weakly_canonical(given, error);
    for (const fs::path& folder : folders) {
        const fs::path real_folder = fs::canonical(folder, error);
        if (error || !lies_inside(file, real_folder)) continue;
        if (!exists) return base::err(refused(path, "names no file"));
        return file;
    }
    return base::err(refused(path, "lies outside the application's folders"));
}

}  // namespace lumen
