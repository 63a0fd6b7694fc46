// The application's whole configuration as the window shell takes it.
#pragma once

#include "lumen/config/security_settings.hpp"
#include "lumen/config/window_settings.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumen {

// Plug-in name to that plug-in's settings.
using PluginSettings = std::map<std::string, nlohmann::json>;

struct TrayIconSettings {
    std::string icon_path;
};

struct AppSection {
    std::vector<WindowSettings> windows;
    SecuritySettings security;
    std::optional<TrayIconSettings> tray_icon;
    bool global_page_api = false;
    bool mac_os_private_api = false;
    bool allow_dev_tools_in_release = false;
};

// Development and bundle settings are carried in the record; nothing reads them at run time.
struct DevSettings {
    std::optional<support::url::Url> dev_server_url;
    std::optional<std::filesystem::path> frontend_dir;
    std::optional<std::string> before_dev_command;
    std::optional<std::string> before_build_command;
    std::optional<std::string> before_bundle_command;
    std::optional<std::vector<std::string>> features;
    std::optional<std::string> runner;
};

struct BundleSettings {
    bool active = false;
    std::vector<std::string> targets;
    std::vector<std::string> icons;
    std::optional<std::string> publisher;
    std::optional<std::string> copyright;
    std::optional<std::string> category;
    std::optional<std::string> short_description;
    std::optional<std::string> long_description;
};

struct AppConfiguration {
    std::string display_name;
    std::string binary_name;
    std::string app_version;
    std::string app_identifier;
    std::optional<std::string> main_binary_name;
    AppSection app;
    DevSettings dev;
    BundleSettings bundle;
    PluginSettings plugins;
};

}  // namespace lumen
