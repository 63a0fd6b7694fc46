#include "updater/release_manifest.hpp"

#include <gtest/gtest.h>

namespace updater {
namespace {

using nlohmann::json;

ReleaseManifest read(const char* text) {
    auto manifest = read_release_manifest(json::parse(text));
    EXPECT_TRUE(manifest) << text << ": " << (manifest ? "" : manifest.error());
    return std::move(manifest).value();
}

TEST(ReleaseManifest, ReadsThePlatformMapForm) {
    const ReleaseManifest manifest = read(R"({
        "version": "vv1.4.0-beta.2+exp.sha",
        "notes": "Fixes",
        "pub_date": "2024-05-01T10:20:30.5+02:00",
        "url": "https://ignored.example/top-level.exe",
        "platforms": {
            "windows-x86_64": {"url": "https://dl.example/Mirelune_1.4.0_x64-setup.exe", "signature": "c2ln"},
            "linux-x86_64": {"url": "https://dl.example/mirelune.AppImage", "signature": "b3RoZXI="}
        }
    })");
    EXPECT_EQ(manifest.version.to_string(), "1.4.0-beta.2+exp.sha");
    EXPECT_EQ(manifest.notes, "Fixes");
    ASSERT_TRUE(manifest.pub_date);
    EXPECT_EQ(manifest.pub_date->unix_seconds, 1714551630);
    EXPECT_EQ(manifest.pub_date->nanoseconds, 500000000u);
    EXPECT_EQ(manifest.pub_date->offset_minutes, 120);
    EXPECT_EQ(manifest.pub_date->text, "2024-05-01T10:20:30.5+02:00");

    EXPECT_EQ(release_download_url(manifest, "windows-x86_64").value().href(),
              "https://dl.example/Mirelune_1.4.0_x64-setup.exe");
    EXPECT_EQ(release_signature(manifest, "linux-x86_64").value(), "b3RoZXI=");
    const auto missing = release_download_url(manifest, "Windows-x86_64");  // keys match exactly
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), UpdateError::with_text(UpdateErrorKind::TargetNotFound, "Windows-x86_64"));
    EXPECT_EQ(release_signature(manifest, "windows-aarch64").error().message(),
              "the platform `windows-aarch64` was not found on the response `platforms` object");
}

TEST(ReleaseManifest, ReadsTheSinglePackageForm) {
    const ReleaseManifest manifest = read(R"({"name": "0.2.0", "url": "https://dl.example/setup.msi",
                                              "signature": "c2ln", "notes": null, "pub_date": null})");
    EXPECT_EQ(manifest.version.to_string(), "0.2.0");
    EXPECT_FALSE(manifest.notes);
    EXPECT_FALSE(manifest.pub_date);
    // Any platform key gets the one package.
    EXPECT_EQ(release_download_url(manifest, "windows-x86_64").value().href(), "https://dl.example/setup.msi");
    EXPECT_EQ(release_signature(manifest, "anything").value(), "c2ln");
}

TEST(ReleaseManifest, StripsEveryLeadingV) {
    for (const char* version : {"0.2.0", "v0.2.0", "vvv0.2.0"}) {
        const auto parsed = parse_release_version(json(version));
        ASSERT_TRUE(parsed) << version;
        EXPECT_EQ(parsed->to_string(), "0.2.0");
    }
    EXPECT_FALSE(parse_release_version(json("V0.2.0")));
    EXPECT_FALSE(parse_release_version(json("vv")));
    EXPECT_FALSE(parse_release_version(json(" v0.2.0")));
}

TEST(ReleaseManifest, RejectsInvalidManifests) {
    const struct {
        const char* manifest;
        const char* error;  // the whole text, or its beginning when it ends in the parser's own words
        bool whole;
    } cases[] = {
        {R"([])", "invalid type: a sequence, expected a release manifest map", true},
        {R"({"url": "https://a.example/x", "signature": "s"})", "missing field `version`", true},
        {R"({"version": "1.0.0", "name": "1.0.0", "url": "https://a.example/x", "signature": "s"})",
         "duplicate field `version` (also given as `name`)", true},
        {R"({"version": 5})", "invalid type for `version`: integer `5`, expected a string", true},
        {R"({"version": "1.0", "url": "https://a.example/x", "signature": "s"})",
         "invalid value for `version`: ", false},
        {R"({"version": "1.0.0", "notes": ["a"], "url": "https://a.example/x", "signature": "s"})",
         "invalid type for `notes`: a sequence, expected a string", true},
        {R"({"version": "1.0.0", "pub_date": "2024-13-01T00:00:00Z", "url": "https://a.example/x", "signature": "s"})",
         "invalid value for `pub_date`: ", false},
        {R"({"version": "1.0.0", "pub_date": "2024-05-01", "url": "https://a.example/x", "signature": "s"})",
         "invalid value for `pub_date`: ", false},
        {R"({"version": "1.0.0"})", "the `url` field was not set on the updater response", true},
        {R"({"version": "1.0.0", "signature": "s"})", "the `url` field was not set on the updater response", true},
        {R"({"version": "1.0.0", "url": "https://a.example/x"})",
         "the `signature` field was not set on the updater response", true},
        {R"({"version": "1.0.0", "url": "/relative/x", "signature": "s"})", "invalid value for `url`: ", false},
        {R"({"version": "1.0.0", "url": "https://a.example/x", "signature": 7})",
         "invalid type for `signature`: integer `7`, expected a string", true},
        {R"({"version": "1.0.0", "platforms": []})", "invalid type for `platforms`: a sequence, expected a map", true},
        {R"({"version": "1.0.0", "platforms": {"windows-x86_64": {"url": "https://a.example/x"}}})",
         "missing field `platforms.windows-x86_64.signature`", true},
        // Entries for other platforms must be valid too.
        {R"({"version": "1.0.0", "platforms": {"windows-x86_64": {"url": "https://a.example/x", "signature": "s"},
                                               "linux-x86_64": {"signature": "s"}}})",
         "missing field `platforms.linux-x86_64.url`", true},
        {R"({"version": "1.0.0", "platforms": {"windows-x86_64": "https://a.example/x"}})",
         "invalid type for `platforms.windows-x86_64`: string \"https://a.example/x\", expected a map with `url` and "
         "`signature`",
         true},
        {R"({"version": "1.0.0", "platforms": {"windows-x86_64": {"url": "nope", "signature": "s"}}})",
         "invalid value for `platforms.windows-x86_64.url`: ", false},
    };
    for (const auto& c : cases) {
        const auto manifest = read_release_manifest(json::parse(c.manifest));
        ASSERT_FALSE(manifest) << c.manifest;
        if (c.whole) {
            EXPECT_EQ(manifest.error(), c.error) << c.manifest;
        } else {
            EXPECT_TRUE(manifest.error().starts_with(c.error)) << c.manifest << " gave: " << manifest.error();
            EXPECT_GT(manifest.error().size(), std::string_view(c.error).size()) << "no parser text: " << c.manifest;
        }
    }
}

}  // namespace
}  // namespace updater
