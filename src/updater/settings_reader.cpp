#include "updater/settings_reader.hpp"

#include "updater/json_fields.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace updater {

namespace {

using Json = nlohmann::json;
template <class T>
using Read = base::Result<T, std::string>;

Read<std::vector<support::url::Url>> read_endpoints(const Json& value) {
    if (!value.is_array()) return base::err(invalid_type_text("endpoints", value, "a sequence of URLs"));
    std::vector<support::url::Url> endpoints;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string path = "endpoints[" + std::to_string(i) + "]";
        auto text = read_string(value[i], path);
        if (!text) return base::err(std::move(text).error());
        auto url = support::url::parse_url(*text);
        if (!url) return base::err("invalid value for `" + path + "`: " + url.error().message() + " (" + *text + ")");
        endpoints.push_back(std::move(url).value());
    }
    return endpoints;
}

Read<InstallMode> read_install_mode(const Json& value) {
    static constexpr std::array<std::pair<std::string_view, InstallMode>, 3> kModes{{
        {"basicUi", InstallMode::BasicUi},
        {"quiet", InstallMode::Quiet},
        {"passive", InstallMode::Passive},
    }};
    auto text = read_string(value, "windows.installMode");
    if (!text) return base::err(std::move(text).error());
    const auto* mode = std::ranges::find(kModes, *text, &std::pair<std::string_view, InstallMode>::first);
    if (mode == kModes.end()) {
        return base::err("invalid value for `windows.installMode`: unknown variant `" + *text +
                            "`, expected one of `basicUi`, `quiet`, `passive`");
    }
    return mode->second;
}

Read<std::vector<std::string>> read_installer_args(const Json& value) {
    constexpr std::string_view kPath = "windows.installerArgs";
    if (!value.is_array()) return base::err(invalid_type_text(kPath, value, "a sequence of strings"));
    std::vector<std::string> args;
    for (std::size_t i = 0; i < value.size(); ++i) {
        auto arg = read_string(value[i], std::string(kPath) + "[" + std::to_string(i) + "]");
        if (!arg) return base::err(std::move(arg).error());
        args.push_back(std::move(arg).value());
    }
    return args;
}

Read<WindowsUpdateSettings> read_windows(const Json& value) {
    if (!value.is_object()) return base::err(invalid_type_text("windows", value, "a map"));
    WindowsUpdateSettings windows;
    auto mode = find_field(value, "windows", "installMode", "install-mode");
    if (!mode) return base::err(std::move(mode).error());
    if (*mode) {
        auto read = read_install_mode(**mode);
        if (!read) return base::err(std::move(read).error());
        windows.install_mode = *read;
    }
    auto args = find_field(value, "windows", "installerArgs", "installer-args");
    if (!args) return base::err(std::move(args).error());
    if (*args) {
        auto read = read_installer_args(**args);
        if (!read) return base::err(std::move(read).error());
        windows.installer_args = std::move(read).value();
    }
    return windows;
}

Read<UpdaterSettings> read_fields(const Json& slice) {
    if (!slice.is_object()) return base::err(invalid_type_text("", slice, "the updater settings map"));
    UpdaterSettings settings;

    auto endpoints = find_field(slice, "", "endpoints");
    if (!endpoints) return base::err(std::move(endpoints).error());
    if (*endpoints) {
        auto read = read_endpoints(**endpoints);
        if (!read) return base::err(std::move(read).error());
        settings.endpoints = std::move(read).value();
    }

    auto pubkey = find_field(slice, "", "pubkey");
    if (!pubkey) return base::err(std::move(pubkey).error());
    if (!*pubkey) return base::err(std::string("missing field `pubkey`"));
    auto key = read_string(**pubkey, "pubkey");
    if (!key) return base::err(std::move(key).error());
    settings.pubkey = std::move(key).value();

    auto windows = find_field(slice, "", "windows");
    if (!windows) return base::err(std::move(windows).error());
    if (!is_absent(*windows)) {  // null: no Windows settings
        auto read = read_windows(**windows);
        if (!read) return base::err(std::move(read).error());
        settings.windows = std::move(read).value();
    }

    auto insecure =
        find_field(slice, "", "dangerousInsecureTransportProtocol", "dangerous-insecure-transport-protocol");
    if (!insecure) return base::err(std::move(insecure).error());
    if (*insecure) {
        if (!(*insecure)->is_boolean()) {
            return base::err(invalid_type_text("dangerousInsecureTransportProtocol", **insecure, "a boolean"));
        }
        settings.dangerous_insecure_transport_protocol = (*insecure)->get<bool>();
    }
    return settings;
}

}  // namespace

base::Result<UpdaterSettings, std::string> read_updater_settings(const nlohmann::json& slice) {
    auto settings = read_fields(slice);
    if (!settings) return settings;
    auto valid = validate_update_endpoints(settings->endpoints, settings->dangerous_insecure_transport_protocol);
    if (!valid) return base::err(valid.error().message());
    return settings;
}

base::Status<UpdateError> validate_update_endpoints(const std::vector<support::url::Url>& endpoints,
                                                       bool insecure_allowed) {
    if (insecure_allowed) return base::ok();
    for (const support::url::Url& endpoint : endpoints) {
        if (endpoint.scheme != "https") return base::err(UpdateError(UpdateErrorKind::InsecureTransportProtocol));
    }
    return base::ok();
}

}  // namespace updater
