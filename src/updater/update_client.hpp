// The update client: everything one check needs, built from the settings and the
// running program.
#pragma once

#include "base/result.hpp"
#include "support/semver/semver.hpp"
#include "support/url/url.hpp"
#include "updater/http_headers.hpp"
#include "updater/pending_update.hpp"
#include "updater/update_error.hpp"
#include "updater/updater_settings.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace updater {

struct UpdateClientBuilder {
    UpdaterSettings settings;
    std::string app_name;
    support::semver::Version current_version;
    std::vector<std::string> process_args;  // the program's own path first
    BeforeExitHook before_exit;
    // Set by callers that need them; none for the update task.
    HttpHeaders headers;
    std::optional<std::chrono::milliseconds> timeout;
    std::optional<support::url::Url> proxy;
    std::optional<std::string> target;  // replaces both the target and the platform key
    HttpTimeLimits time_limits;         // shortened by tests
    // The running program's path unless set (tests).
    std::optional<std::filesystem::path> executable_path;
};

struct UpdateClient {
    UpdaterSettings settings;
    std::string app_name;
    support::semver::Version current_version;
    std::vector<support::url::Url> endpoints;
    HttpHeaders headers;
    std::optional<std::chrono::milliseconds> timeout;
    std::optional<support::url::Url> proxy;
    HttpTimeLimits time_limits;
    std::string target;        // "windows"
    std::string arch;          // "x86_64"
    std::string platform_key;  // "windows-x86_64"
    std::vector<std::string> installer_args;
    std::vector<std::string> process_args;
    std::filesystem::path extract_path;  // the folder holding the executable
    BeforeExitHook before_exit;
};

base::Result<UpdateClient, UpdateError> build_update_client(UpdateClientBuilder builder);

}  // namespace updater
