/*
 * Resolves base folder names to paths in the XDG layout. An environment variable comes first, then
 * a fixed place under the home folder, and for user folders the user-dirs.dirs file under the
 * config folder. Environment values are read only through the DirectoryEnvironment passed in.
 * Failures come back as texts ready for pages, and nothing is created.
 */
#include "lumen/core_plugins/path/base_directory.hpp"

#include <array>
#include <fstream>
#include <utility>

namespace lumen {

namespace {

struct Named {
    std::string_view name;
    BaseDirectory directory;
};

// This order is the one base_directory_names lists, and names match exactly, case included.
constexpr std::array<Named, 23> kNames = {{
    {"audio", BaseDirectory::Audio},       {"cache", BaseDirectory::Cache},
    {"config", BaseDirectory::Config},     {"data", BaseDirectory::Data},
    {"localData", BaseDirectory::LocalData}, {"document", BaseDirectory::Document},
    {"download", BaseDirectory::Download}, {"picture", BaseDirectory::Picture},
    {"public", BaseDirectory::Public},     {"video", BaseDirectory::Video},
    {"resource", BaseDirectory::Resource}, {"temp", BaseDirectory::Temp},
    {"appConfig", BaseDirectory::AppConfig}, {"appData", BaseDirectory::AppData},
    {"appLocalData", BaseDirectory::AppLocalData}, {"appCache", BaseDirectory::AppCache},
    {"appLog", BaseDirectory::AppLog},     {"desktop", BaseDirectory::Desktop},
    {"executable", BaseDirectory::Executable}, {"font", BaseDirectory::Font},
    {"home", BaseDirectory::Home},         {"runtime", BaseDirectory::Runtime},
    {"template", BaseDirectory::Template},
}};

using PathResult = base::Result<std::filesystem::path, std::string>;

// An environment variable holding an absolute path; relative values are ignored.
std::optional<std::filesystem::path> absolute_variable(const DirectoryEnvironment& environment, std::string_view name) {
    auto value = environment.variable(name);
    // An unset, empty or relative value counts as missing, so callers fall back as if the variable
    // were not set.
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return std::filesystem::path(*value);
}

PathResult home(const DirectoryEnvironment& environment) {
    if (auto value = absolute_variable(environment, "HOME")) return *value;
    return base::err(std::string("the home folder is not known"));
}

// $variable, else `fallback` inside the home folder.
PathResult xdg_base(const DirectoryEnvironment& environment, std::string_view variable, std::string_view fallback) {
    if (auto value = absolute_variable(environment, variable)) return *value;
    auto base = home(environment);
    if (!base) return base;
    // With XDG_CACHE_HOME unset and HOME=/home/u, the cache folder is /home/u/.cache; with no
    // usable HOME, home's error is returned.
    return *base / fallback;
}

// A user folder from user-dirs.dirs: a line XDG_<KEY>_DIR="$HOME/<rest>" or "/<path>".
PathResult user_dir(const DirectoryEnvironment& environment, std::string_view key, std::string_view page_name) {
    const std::string unknown = "the " + std::string(page_name) + " folder is not known on this system";
    auto config = xdg_base(environment, "XDG_CONFIG_HOME", ".config");
    auto home_dir = home(environment);
    if (config && home_dir) {
        // A missing or unreadable file yields no lines, so the loop ends at once and the fallbacks
        // below apply.
        std::ifstream file(*config / "user-dirs.dirs");
        const std::string prefix = "XDG_" + std::string(key) + "_DIR=\"";
        for (std::string line; std::getline(file, line);) {
            if (!line.starts_with(prefix) || !line.ends_with('"')) continue;
            // The text between the opening quote and the closing one: XDG_MUSIC_DIR="$HOME/Music"
            // gives $HOME/Music.
            std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
            // Six characters skip "$HOME/", so $HOME/Music becomes home/Music; a bare $HOME leaves
            // nothing to append and gives the home folder with a trailing separator.
            if (value.starts_with("$HOME")) return (*home_dir / value.substr(std::min<std::size_t>(6, value.size())));
            // Any other value, such as a relative one, skips the line and the search goes on; the
            // first usable line for the key wins.
            if (value.starts_with('/')) return std::filesystem::path(value);
        }
    }
    // The desktop is the only user folder with a fallback when no line names it.
    if (key == "DESKTOP" && home_dir) return *home_dir / "Desktop";
    return base::err(unknown);
}

PathResult inside(PathResult base, std::string_view name) {
    // Errors pass through unchanged, so nested calls such as the log folder report the first
    // failure.
    if (!base) return base;
    return *base / name;
}

}  // namespace

std::optional<BaseDirectory> base_directory_named(std::string_view name) {
    for (const Named& named : kNames) {
        if (named.name == name) return named.directory;
    }
    return std::nullopt;
}

// Joined with ", ", as in "audio, cache, config, ...".
std::string base_directory_names() {
    std::string names;
    for (const Named& named : kNames) {
        if (!names.empty()) names += ", ";
        names += named.name;
    }
    return names;
}

// Pending: Windows known folders; these are the Linux (XDG) places.
PathResult base_directory_path(BaseDirectory directory, const DirectoryEnvironment& environment) {
    // The application's folders are its identifier inside the matching XDG folder: with identifier
    // my.app and no XDG_DATA_HOME, AppLog is $HOME/.local/share/my.app/logs.
    const std::string& id = environment.app_identifier;
    switch (directory) {
        case BaseDirectory::Audio: return user_dir(environment, "MUSIC", "audio");
        case BaseDirectory::Cache: return xdg_base(environment, "XDG_CACHE_HOME", ".cache");
        case BaseDirectory::Config: return xdg_base(environment, "XDG_CONFIG_HOME", ".config");
        case BaseDirectory::Data:
        // Data and LocalData share one folder, as do AppData and AppLocalData below.
        case BaseDirectory::LocalData: return xdg_base(environment, "XDG_DATA_HOME", ".local/share");
        case BaseDirectory::Document: return user_dir(environment, "DOCUMENTS", "document");
        case BaseDirectory::Download: return user_dir(environment, "DOWNLOAD", "download");
        case BaseDirectory::Picture: return user_dir(environment, "PICTURES", "picture");
        case BaseDirectory::Public: return user_dir(environment, "PUBLICSHARE", "public");
        case BaseDirectory::Video: return user_dir(environment, "VIDEOS", "video");
        case BaseDirectory::Resource:
            if (environment.resource_dir) return *environment.resource_dir;
            return base::err(std::string("the resource folder is not known"));
        // Temp always succeeds with whatever path the environment holds.
        case BaseDirectory::Temp: return environment.temp_dir;
        case BaseDirectory::AppConfig: return inside(xdg_base(environment, "XDG_CONFIG_HOME", ".config"), id);
        case BaseDirectory::AppData:
        case BaseDirectory::AppLocalData: return inside(xdg_base(environment, "XDG_DATA_HOME", ".local/share"), id);
        case BaseDirectory::AppCache: return inside(xdg_base(environment, "XDG_CACHE_HOME", ".cache"), id);
        case BaseDirectory::AppLog:
            return inside(inside(xdg_base(environment, "XDG_DATA_HOME", ".local/share"), id), "logs");
        case BaseDirectory::Desktop: return user_dir(environment, "DESKTOP", "desktop");
        case BaseDirectory::Executable: return xdg_base(environment, "XDG_BIN_HOME", ".local/bin");
        case BaseDirectory::Font: return inside(xdg_base(environment, "XDG_DATA_HOME", ".local/share"), "fonts");
        case BaseDirectory::Home: return home(environment);
        case BaseDirectory::Runtime:
            // Unlike the other XDG variables, the runtime folder has no fallback under home.
            if (auto value = absolute_variable(environment, "XDG_RUNTIME_DIR")) return *value;
            return base::err(std::string("the runtime folder is not known"));
        case BaseDirectory::Template: return user_dir(environment, "TEMPLATES", "template");
    }
    // Reached only with a value outside the enum's named members.
    return base::err(std::string("unknown folder"));
}

}  // namespace lumen
