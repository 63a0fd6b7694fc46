#include "platform/paths.hpp"

#include <cstdlib>

namespace platform {

base::Result<std::filesystem::path, std::string> local_app_data_dir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return base::err(std::string("no home folder is known"));
    return std::filesystem::path(home) / ".local" / "share";
}

std::filesystem::path temp_dir() {
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : dir;
}

}  // namespace platform
