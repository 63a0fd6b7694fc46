#include "plugins/shell/unscoped_open_target.hpp"

#include "support/url/url.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace plugins::shell {

namespace {

namespace fs = std::filesystem;

// Files the desktop runs rather than opens, by extension (compared without case).
constexpr std::array<std::string_view, 22> kLauncherExtensions = {
    ".desktop", ".appimage", ".sh",  ".run", ".bin", ".jar", ".exe", ".com", ".bat", ".cmd", ".lnk",
    ".msi",     ".msp",      ".ps1", ".vbs", ".vbe", ".js",  ".jse", ".wsf", ".wsh", ".scr", ".url",
};

bool has_launcher_extension(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kLauncherExtensions.begin(), kLauncherExtensions.end(), extension) != kLauncherExtensions.end();
}

// The local file a "file:" address names, or none when it names another host's.
std::optional<fs::path> local_file_of(const support::url::Url& address) {
    const std::string host = address.hostname();
    if (!host.empty() && host != "localhost") return std::nullopt;
    return fs::path(support::url::percent_decode(address.pathname()));
}

base::Status<std::string> check_local_file(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);  // follows links
    if (error || !fs::exists(status)) return base::err(std::string("it names no existing file"));
    if (fs::is_directory(status)) return base::err(std::string("it names a folder"));
    if (!fs::is_regular_file(status)) return base::err(std::string("it names no regular file"));
    constexpr fs::perms kAnyExecute = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    if ((status.permissions() & kAnyExecute) != fs::perms::none) {
        return base::err(std::string("it names an executable file"));
    }
    const fs::path target = fs::weakly_canonical(file, error);
    if (has_launcher_extension(file) || (!error && has_launcher_extension(target))) {
        return base::err(std::string("it names a launcher"));
    }
    return base::ok();
}

}  // namespace

base::Status<std::string> check_unscoped_open_target(std::string_view path) {
    if (path.empty()) return base::err(std::string("it is empty"));
    auto address = support::url::parse_url(path);
    // A one-letter scheme is a drive letter ("C:\..."), so a local path.
    if (address && address.value().scheme.size() > 1) {
        if (address.value().scheme != "file") return base::ok();
        const auto file = local_file_of(address.value());
        if (!file) return base::err(std::string("it names a file on another host"));
        return check_local_file(*file);
    }
    return check_local_file(fs::path(std::string(path)));
}

}  // namespace plugins::shell
