// The release manifest an update endpoint returns.
#pragma once

#include "base/result.hpp"
#include "support/semver/semver.hpp"
#include "support/url/url.hpp"
#include "updater/pending_update.hpp"
#include "updater/update_error.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace updater {

struct PlatformRelease {
    support::url::Url url;
    std::string signature;
};

// Platform key (such as windows-x86_64) to its package.
using PlatformReleases = std::map<std::string, PlatformRelease, std::less<>>;

struct ReleaseManifest {
    support::semver::Version version;
    std::optional<std::string> notes;
    std::optional<ReleaseDate> pub_date;
    // The platform-map form, or the single package given by top-level `url` and `signature`.
    std::variant<PlatformReleases, PlatformRelease> packages;
};

// A JSON string, leading "v"s removed, parsed as a semantic version.
base::Result<support::semver::Version, std::string> parse_release_version(const nlohmann::json& value);

base::Result<ReleaseManifest, std::string> read_release_manifest(const nlohmann::json& value);

// The package for `platform_key`: TargetNotFound when the platform map has no such entry.
base::Result<support::url::Url, UpdateError> release_download_url(const ReleaseManifest& manifest,
                                                                     std::string_view platform_key);
base::Result<std::string, UpdateError> release_signature(const ReleaseManifest& manifest,
                                                            std::string_view platform_key);

}  // namespace updater
