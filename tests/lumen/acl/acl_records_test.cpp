#include "lumen/acl/command_authority.hpp"

#include "grant_fixtures.hpp"

#include <string>

#include <gtest/gtest.h>

namespace {

using namespace lumen::acl;

TEST(AclRecordInserts, ReplaceAndHandBackTheEarlierRecord) {
    ManifestMap manifests;
    PermissionManifest first;
    first.bundles["b"] = PermissionBundle{"b", "first", {}};
    EXPECT_FALSE(insert_manifest(manifests, "m", std::move(first)));
    auto earlier_manifest = insert_manifest(manifests, "m", PermissionManifest{});
    ASSERT_TRUE(earlier_manifest);
    EXPECT_EQ(earlier_manifest->bundles.at("b").description, "first");
    EXPECT_TRUE(manifests.at("m").bundles.empty());

    const auto entry = [](const char* description) {
        PermissionEntry made;
        made.identifier = "allow-x";
        made.description = description;
        return made;
    };
    PermissionManifest manifest;
    EXPECT_FALSE(insert_permission(manifest, "allow-x", entry("1")));
    auto earlier_entry = insert_permission(manifest, "allow-x", entry("2"));
    ASSERT_TRUE(earlier_entry);
    EXPECT_EQ(earlier_entry->description, "1");
    EXPECT_EQ(manifest.permissions.at("allow-x").description, "2");

    GrantMap grants;
    GrantList one;
    one.push_back(acl_test::local_grant({"main"}));
    EXPECT_FALSE(insert_grant_list(grants, "k", std::move(one)));
    auto earlier_grants = insert_grant_list(grants, "k", GrantList{});
    ASSERT_TRUE(earlier_grants);
    EXPECT_EQ(earlier_grants->size(), 1u);
    EXPECT_TRUE(grants.at("k").empty());
}

TEST(NewCommandAuthority, MovesTheTableInWithOneEmptyCachePerCommandScope) {
    GrantTable table;
    table.command_scopes[7] = ScopeSet{{nlohmann::json("a")}, {}};
    table.command_scopes[3] = ScopeSet{};
    table.global_scopes["shell"] = ScopeSet{};
    GrantList grants;
    grants.push_back(acl_test::local_grant({"main"}));
    insert_grant_list(table.allowed, "plugin:a|x", std::move(grants));

    CommandAuthority built = new_command_authority({}, std::move(table));
    // The authority travels by moving, locks and caches included.
    CommandAuthority assigned = new_command_authority({}, {});
    assigned = std::move(built);
    const CommandAuthority authority(std::move(assigned));
    EXPECT_EQ(authority.allowed.size(), 1u);
    EXPECT_EQ(authority.command_scopes.at(7).allowed.size(), 1u);
    EXPECT_EQ(authority.global_scopes.size(), 1u);
    ASSERT_EQ(authority.command_scope_cache.size(), 2u);
    EXPECT_EQ(authority.command_scope_cache.begin()->first, 3u);
    EXPECT_TRUE(authority.command_scope_cache.at(7).entries.empty());
    ASSERT_TRUE(authority.global_scope_cache);
    EXPECT_TRUE(authority.global_scope_cache->entries.empty());
    ASSERT_TRUE(authority.mutex);
}

TEST(HasAppManifest, LooksForTheApplicationKeyOnly) {
    ManifestMap manifests;
    insert_manifest(manifests, "__app-acl", {});
    insert_manifest(manifests, "core", {});
    EXPECT_FALSE(has_app_manifest(new_command_authority(manifests, {})));
    insert_manifest(manifests, std::string(kAppManifestKey), {});
    EXPECT_TRUE(has_app_manifest(new_command_authority(std::move(manifests), {})));
}

}  // namespace
