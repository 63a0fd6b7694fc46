#include "updater/release_manifest.hpp"

#include "support/time/rfc3339.hpp"
#include "updater/json_fields.hpp"

#include <utility>

namespace updater {

namespace {

using Json = nlohmann::json;
template <class T>
using Read = base::Result<T, std::string>;

constexpr std::string_view kUrlNotSet = "the `url` field was not set on the updater response";
constexpr std::string_view kSignatureNotSet = "the `signature` field was not set on the updater response";

Read<support::url::Url> read_package_url(const Json& value, std::string_view path) {
    auto text = read_string(value, path);
    if (!text) return base::err(std::move(text).error());
    auto url = support::url::parse_url(*text);
    if (!url) return base::err("invalid value for `" + std::string(path) + "`: " + url.error().message());
    return std::move(url).value();
}

Read<PlatformRelease> read_platform_release(const Json& value, std::string_view path) {
    if (!value.is_object()) return base::err(invalid_type_text(path, value, "a map with `url` and `signature`"));
    const auto url = value.find("url");
    if (url == value.end()) return base::err("missing field `" + field_path(path, "url") + "`");
    const auto signature = value.find("signature");
    if (signature == value.end()) return base::err("missing field `" + field_path(path, "signature") + "`");
    auto parsed_url = read_package_url(*url, field_path(path, "url"));
    if (!parsed_url) return base::err(std::move(parsed_url).error());
    auto text = read_string(*signature, field_path(path, "signature"));
    if (!text) return base::err(std::move(text).error());
    return PlatformRelease{std::move(parsed_url).value(), std::move(text).value()};
}

Read<PlatformReleases> read_platforms(const Json& value) {
    if (!value.is_object()) return base::err(invalid_type_text("platforms", value, "a map"));
    PlatformReleases platforms;
    for (const auto& [key, entry] : value.items()) {
        auto release = read_platform_release(entry, "platforms." + key);
        if (!release) return base::err(std::move(release).error());
        platforms.emplace(key, std::move(release).value());
    }
    return platforms;
}

// Top-level `url` and `signature`, read only when there is no platform map.
Read<PlatformRelease> read_single_package(const Json& manifest) {
    const auto url = manifest.find("url");
    if (url == manifest.end() || url->is_null()) return base::err(std::string(kUrlNotSet));
    const auto signature = manifest.find("signature");
    if (signature == manifest.end() || signature->is_null()) return base::err(std::string(kSignatureNotSet));
    auto parsed_url = read_package_url(*url, "url");
    if (!parsed_url) return base::err(std::move(parsed_url).error());
    auto text = read_string(*signature, "signature");
    if (!text) return base::err(std::move(text).error());
    return PlatformRelease{std::move(parsed_url).value(), std::move(text).value()};
}

Read<ReleaseDate> read_pub_date(const Json& value) {
    auto text = read_string(value, "pub_date");
    if (!text) return base::err(std::move(text).error());
    auto parsed = support::time::parse_rfc3339(*text);
    if (!parsed) return base::err("invalid value for `pub_date`: " + parsed.error());
    return ReleaseDate{parsed->unix_seconds, parsed->nanoseconds, parsed->offset_minutes, std::move(text).value()};
}

Read<std::optional<std::string>> read_notes(const Json& manifest) {
    const auto notes = manifest.find("notes");
    if (notes == manifest.end() || notes->is_null()) return std::optional<std::string>();
    auto text = read_string(*notes, "notes");
    if (!text) return base::err(std::move(text).error());
    return std::optional<std::string>(std::move(text).value());
}

}  // namespace

base::Result<support::semver::Version, std::string> parse_release_version(const nlohmann::json& value) {
    auto text = read_string(value, "version");
    if (!text) return base::err(std::move(text).error());
    std::string_view version = *text;
    while (version.starts_with('v')) version.remove_prefix(1);
    auto parsed = support::semver::parse_version(version);
    if (!parsed) return base::err("invalid value for `version`: " + parsed.error().message);
    return std::move(parsed).value();
}

base::Result<ReleaseManifest, std::string> read_release_manifest(const nlohmann::json& value) {
    if (!value.is_object()) return base::err(invalid_type_text("", value, "a release manifest map"));

    auto version_field = find_field(value, "", "version", "name");
    if (!version_field) return base::err(std::move(version_field).error());
    if (!*version_field) return base::err(std::string("missing field `version`"));
    auto version = parse_release_version(**version_field);
    if (!version) return base::err(std::move(version).error());

    auto notes = read_notes(value);
    if (!notes) return base::err(std::move(notes).error());

    std::optional<ReleaseDate> pub_date;
    if (const auto date = value.find("pub_date"); date != value.end() && !date->is_null()) {
        auto read = read_pub_date(*date);
        if (!read) return base::err(std::move(read).error());
        pub_date = std::move(read).value();
    }

    ReleaseManifest manifest{std::move(version).value(), std::move(notes).value(), std::move(pub_date), {}};
    if (const auto platforms = value.find("platforms"); platforms != value.end() && !platforms->is_null()) {
        auto read = read_platforms(*platforms);
        if (!read) return base::err(std::move(read).error());
        manifest.packages = std::move(read).value();
    } else {
        auto read = read_single_package(value);
        if (!read) return base::err(std::move(read).error());
        manifest.packages = std::move(read).value();
    }
    return manifest;
}

namespace {

base::Result<const PlatformRelease*, UpdateError> package_for(const ReleaseManifest& manifest,
                                                                 std::string_view platform_key) {
    if (const auto* single = std::get_if<PlatformRelease>(&manifest.packages)) return single;
    const auto& platforms = std::get<PlatformReleases>(manifest.packages);
    const auto found = platforms.find(platform_key);
    if (found == platforms.end()) {
        return base::err(UpdateError::with_text(UpdateErrorKind::TargetNotFound, std::string(platform_key)));
    }
    return &found->second;
}

}  // namespace

base::Result<support::url::Url, UpdateError> release_download_url(const ReleaseManifest& manifest,
                                                                     std::string_view platform_key) {
    auto package = package_for(manifest, platform_key);
    if (!package) return base::err(std::move(package).error());
    return (*package)->url;
}

base::Result<std::string, UpdateError> release_signature(const ReleaseManifest& manifest,
                                                            std::string_view platform_key) {
    auto package = package_for(manifest, platform_key);
    if (!package) return base::err(std::move(package).error());
    return (*package)->signature;
}

}  // namespace updater
