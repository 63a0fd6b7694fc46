// A newer release found by a check, consumed by the download and the installer hand-over.
#pragma once

#include "updater/http_headers.hpp"
#include "updater/http_time_limits.hpp"
#include "updater/updater_settings.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace updater {

// An RFC 3339 timestamp with its offset.
struct ReleaseDate {
    std::int64_t unix_seconds = 0;
    std::uint32_t nanoseconds = 0;
    std::int32_t offset_minutes = 0;
    std::string text;  // as written in the manifest
};

using BeforeExitHook = std::function<void()>;

struct PendingUpdate {
    UpdaterSettings settings;
    BeforeExitHook before_exit;
    std::string app_name;
    std::string current_version;
    std::string version;  // normalised, without leading "v"
    std::optional<ReleaseDate> date;
    std::optional<std::string> body;
    std::string target;
    std::string extract_path;
    support::url::Url download_url;
    std::string signature;
    nlohmann::json raw_json;
    HttpHeaders headers;
    std::optional<std::chrono::milliseconds> timeout;
    std::optional<support::url::Url> proxy;
    HttpTimeLimits time_limits;
    std::vector<std::string> installer_args;
    std::vector<std::string> process_args;  // the program's own path first
};

}  // namespace updater
