// The base folders pages may ask the path of, by name, and where each lies: the XDG base
// and user folders on Linux; the application's own folders are named by its identifier.
#pragma once

#include "base/result.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumen {

enum class BaseDirectory {
    Audio, Cache, Config, Data, LocalData, Document, Download, Picture, Public, Video, Resource, Temp,
    AppConfig, AppData, AppLocalData, AppCache, AppLog, Desktop, Executable, Font, Home, Runtime, Template,
};

// By its page name: "audio", "cache", ..., "appConfig", "appLog", "localData", ...
std::optional<BaseDirectory> base_directory_named(std::string_view name);
// The page names, in order, for error texts.
std::string base_directory_names();

// What the folders are found from.
struct DirectoryEnvironment {
    std::function<std::optional<std::string>(std::string_view)> variable;  // the process environment
    std::string app_identifier;
    std::optional<std::filesystem::path> resource_dir;  // the executable's folder
    std::filesystem::path temp_dir;
};

// The folder's path; fails when this system does not know it (no home, no runtime folder,
// a user folder not configured). Nothing is created or opened.
base::Result<std::filesystem::path, std::string> base_directory_path(BaseDirectory directory,
                                                                      const DirectoryEnvironment& environment);

}  // namespace lumen
