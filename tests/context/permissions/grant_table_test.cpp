#include "context/permissions/grant_table_builder.hpp"
#include "context/permissions/permission_manifests.hpp"
#include "lumen/acl/command_authority.hpp"
#include "mirelune/deployment.hpp"
#include "support/glob/glob.hpp"
#include "lumen/acl/origin_pattern_reading.hpp"
#include "support/urlpattern/url_pattern.hpp"

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

using mirelune::permissions::build_grant_table;
using mirelune::permissions::ResolvedCapability;

const lumen::acl::GrantTable& table() {
    static const lumen::acl::GrantTable built = [] {
        auto result = build_grant_table();
        if (!result) {
            ADD_FAILURE() << result.error();
            return lumen::acl::GrantTable{};
        }
        return std::move(result).value();
    }();
    return built;
}

std::string service_pattern() { return "https://{:subdomain.}+" + std::string(mirelune::deployment::kServiceDomain); }

TEST(GrantTable, GrantsEightyEightKeysPerModule) {
    std::map<std::string, int> per_module;
    for (const auto& [key, grants] : table().allowed) {
        ASSERT_TRUE(key.starts_with("plugin:")) << key;
        per_module[key.substr(7, key.find('|') - 7)]++;
    }
    EXPECT_EQ(table().allowed.size(), 88u);
    EXPECT_EQ(per_module, (std::map<std::string, int>{{"app", 3}, {"event", 4}, {"image", 5}, {"menu", 22},
                                                      {"path", 8}, {"resources", 1}, {"shell", 1}, {"tray", 11},
                                                      {"updater", 4}, {"webview", 4}, {"window", 25}}));
    EXPECT_EQ(table().allowed.begin()->first, "plugin:app|framework_version");
    EXPECT_EQ(table().allowed.rbegin()->first, "plugin:window|title");
    EXPECT_TRUE(table().denied.empty());
    EXPECT_TRUE(table().command_scopes.empty());
    EXPECT_TRUE(table().global_scopes.empty());
}

TEST(GrantTable, EveryKeyHasOneRemoteGrantForTheMainWindow) {
    for (const auto& [key, grants] : table().allowed) {
        ASSERT_EQ(grants.size(), 1u) << key;
        const lumen::acl::CommandGrant& grant = grants.front();
        const auto* remote = std::get_if<lumen::acl::RemoteGrantOrigin>(&grant.origin);
        ASSERT_NE(remote, nullptr) << key;
        EXPECT_EQ(remote->pattern.text(), service_pattern()) << key;
        ASSERT_EQ(grant.window_labels.size(), 1u) << key;
        EXPECT_EQ(grant.window_labels.front().text(), "main") << key;
        EXPECT_TRUE(grant.page_view_labels.empty()) << key;
        EXPECT_FALSE(grant.scope_id) << key;
    }
}

// The keys follow from the manifests: the allow members of the core modules' default bundles,
// the shell's open and the updater's default bundle; nothing of the dialog.
TEST(GrantTable, KeysAreTheCapabilityResolvedAgainstTheManifests) {
    const lumen::acl::ManifestMap manifests = mirelune::permissions::build_permission_manifests();
    std::set<std::string> expected;
    const auto grant_bundle = [&](const std::string& manifest_key, const std::string& module) {
        for (const std::string& member : manifests.at(manifest_key).default_bundle->permission_ids) {
            for (const std::string& command : manifests.at(manifest_key).permissions.at(member).commands_allowed) {
                expected.insert("plugin:" + module + "|" + command);
            }
        }
    };
    for (const std::string& reference : manifests.at("core").default_bundle->permission_ids) {
        const std::string manifest_key = reference.substr(0, reference.rfind(':'));
        grant_bundle(manifest_key, manifest_key.substr(5));
    }
    grant_bundle("updater", "updater");
    expected.insert("plugin:shell|open");

    std::set<std::string> keys;
    for (const auto& entry : table().allowed) keys.insert(entry.first);
    EXPECT_EQ(keys, expected);
}

TEST(GrantTable, AuthorityCarriesTheTableAndNoApplicationManifest) {
    auto result = build_grant_table();
    ASSERT_TRUE(result);
    const auto authority =
        lumen::acl::new_command_authority(mirelune::permissions::build_permission_manifests(), std::move(result).value());
    EXPECT_EQ(authority.manifests.size(), 13u);
    EXPECT_EQ(authority.allowed.size(), 88u);
    EXPECT_TRUE(authority.denied.empty());
    EXPECT_TRUE(authority.command_scope_cache.empty());
    EXPECT_TRUE(authority.global_scope_cache->entries.empty());
    EXPECT_FALSE(lumen::acl::has_app_manifest(authority));
    EXPECT_EQ(mirelune::permissions::kDesktopCapability.identifier, "desktop-capability");
}

ResolvedCapability capability_with(std::span<const std::string_view> patterns,
                                   std::span<const std::string_view> windows) {
    static constexpr std::string_view keys[] = {"plugin:a|x", "plugin:a|y"};
    return ResolvedCapability{.identifier = "c",
                              .local = false,
                              .remote_patterns = patterns,
                              .windows = windows,
                              .page_views = {},
                              .allowed_keys = keys,
                              .denied_keys = {}};
}

constexpr std::string_view kGoodPattern[] = {"https://*.example.com"};
constexpr std::string_view kGoodWindow[] = {"main"};

TEST(GrantTable, AnOriginPatternThatDoesNotParseEndsTheBuildWithItsDiagnostic) {
    constexpr std::string_view bad_pattern[] = {"https://example.com/("};
    const auto parse_error = lumen::acl::parse_url_pattern(bad_pattern[0]);
    ASSERT_FALSE(parse_error);
    auto failed = build_grant_table(capability_with(bad_pattern, kGoodWindow));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), parse_error.error().message);
}

TEST(GrantTable, ALabelPatternThatDoesNotParseEndsTheBuildWithItsDiagnostic) {
    // The glob grammar's own judgement of what is invalid.
    std::string_view bad_window[1];
    for (std::string_view candidate : {"[main", "[", "[]", "[z-a]", "main\\"}) {
        if (!support::glob::parse_glob_pattern(candidate)) bad_window[0] = candidate;
    }
    if (bad_window[0].empty()) GTEST_SKIP() << "the glob grammar rejects none of the candidates";
    const auto parse_error = support::glob::parse_glob_pattern(bad_window[0]);
    auto failed = build_grant_table(capability_with(kGoodPattern, bad_window));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), parse_error.error().message);
}

TEST(GrantTable, ACapabilityMakesOneGrantPerOriginUnderEveryKey) {
    constexpr std::string_view allowed[] = {"plugin:a|x", "plugin:b|y"};
    constexpr std::string_view denied[] = {"plugin:a|z"};
    constexpr std::string_view patterns[] = {"https://one.example", "https://two.example"};
    constexpr std::string_view windows[] = {"main", "side-*"};
    constexpr std::string_view page_views[] = {"view"};
    auto built = build_grant_table(ResolvedCapability{.identifier = "c",
                                                      .local = true,
                                                      .remote_patterns = patterns,
                                                      .windows = windows,
                                                      .page_views = page_views,
                                                      .allowed_keys = allowed,
                                                      .denied_keys = denied});
    ASSERT_TRUE(built) << built.error();
    ASSERT_EQ(built->allowed.size(), 2u);
    ASSERT_EQ(built->denied.size(), 1u);
    const lumen::acl::GrantList& grants = built->allowed.at("plugin:b|y");
    ASSERT_EQ(grants.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<lumen::acl::LocalGrantOrigin>(grants[0].origin));
    EXPECT_EQ(std::get<lumen::acl::RemoteGrantOrigin>(grants[2].origin).pattern.text(), "https://two.example");
    EXPECT_EQ(grants[1].window_labels.size(), 2u);
    EXPECT_EQ(grants[1].page_view_labels.front().text(), "view");
}

}  // namespace
