#include "platform/paths.hpp"

#include <cstdlib>

namespace platform {

namespace {

// $<variable> when it holds an absolute path, else `fallback` inside the home folder.
base::Result<std::filesystem::path, std::string> xdg_dir(const char* variable, const char* fallback) {
    const char* xdg = std::getenv(variable);
    if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return base::err(std::string("no home folder is known"));
    return std::filesystem::path(home) / fallback;
}

}  // namespace

base::Result<std::filesystem::path, std::string> local_app_data_dir() {
    return xdg_dir("XDG_DATA_HOME", ".local/share");
}

base::Result<std::filesystem::path, std::string> cache_dir() { return xdg_dir("XDG_CACHE_HOME", ".cache"); }

std::filesystem::path temp_dir() {
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : dir;
}

}  // namespace platform
