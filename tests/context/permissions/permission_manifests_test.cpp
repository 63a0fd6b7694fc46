#include "context/permissions/permission_manifests.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using lumen::acl::ManifestMap;
using lumen::acl::PermissionEntry;
using lumen::acl::PermissionManifest;

const ManifestMap& manifests() {
    static const ManifestMap built = mirelune::permissions::build_permission_manifests();
    return built;
}

std::vector<std::string> keys_of(const auto& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

const std::vector<std::string>& members(const char* manifest) {
    return manifests().at(manifest).default_bundle->permission_ids;
}

TEST(PermissionManifests, HoldsThirteenManifestsInByteOrder) {
    EXPECT_EQ(keys_of(manifests()),
              (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu", "core:path",
                                        "core:resources", "core:tray", "core:webview", "core:window", "dialog",
                                        "shell", "updater"}));
}

TEST(PermissionManifests, CountsOfPermissionsAndBundleMembers) {
    struct Counts {
        const char* key;
        std::size_t permissions;
        std::size_t members;
    };
    const Counts expected[] = {
        {"core", 0, 9},        {"core:app", 14, 3},    {"core:event", 8, 4},   {"core:image", 10, 5},
        {"core:menu", 44, 22}, {"core:path", 16, 8},   {"core:resources", 2, 1}, {"core:tray", 22, 11},
        {"core:webview", 32, 4}, {"core:window", 138, 25}, {"dialog", 10, 5}, {"shell", 10, 1},
        {"updater", 8, 4},
    };
    std::size_t total = 0;
    for (const Counts& c : expected) {
        const PermissionManifest& manifest = manifests().at(c.key);
        EXPECT_EQ(manifest.permissions.size(), c.permissions) << c.key;
        ASSERT_TRUE(manifest.default_bundle) << c.key;
        EXPECT_EQ(manifest.default_bundle->identifier, "default") << c.key;
        EXPECT_EQ(manifest.default_bundle->permission_ids.size(), c.members) << c.key;
        EXPECT_TRUE(manifest.bundles.empty()) << c.key;
        EXPECT_EQ(manifest.global_scope_schema.has_value(), std::string(c.key) == "shell") << c.key;
        total += manifest.permissions.size();
    }
    EXPECT_EQ(total, 314u);
}

// Every entry is an allow or a deny permission of one command, named and described by rule.
TEST(PermissionManifests, EveryEntryFollowsThePermissionRules) {
    for (const auto& [key, manifest] : manifests()) {
        std::size_t allows = 0;
        for (const auto& [identifier, entry] : manifest.permissions) {
            EXPECT_EQ(identifier, entry.identifier);
            const bool allow = identifier.starts_with("allow-");
            ASSERT_TRUE(allow || identifier.starts_with("deny-")) << key << " " << identifier;
            const std::vector<std::string>& commands = allow ? entry.commands_allowed : entry.commands_denied;
            ASSERT_EQ(commands.size(), 1u) << identifier;
            EXPECT_TRUE((allow ? entry.commands_denied : entry.commands_allowed).empty()) << identifier;
            std::string hyphenated = commands.front();
            std::replace(hyphenated.begin(), hyphenated.end(), '_', '-');
            EXPECT_EQ(identifier, (allow ? "allow-" : "deny-") + hyphenated);
            EXPECT_EQ(entry.description, (allow ? "Enables the " : "Denies the ") + commands.front() +
                                             " command without any pre-configured scope.");
            EXPECT_FALSE(entry.scope_allowed || entry.scope_denied || entry.target_platforms ||
                         entry.permission_version)
                << identifier;
            allows += allow;
        }
        // Allow entries come first, one deny entry for each.
        EXPECT_EQ(allows * 2, manifest.permissions.size()) << key;
        const auto first_deny = std::find_if(manifest.permissions.begin(), manifest.permissions.end(),
                                             [](const auto& entry) { return entry.first.starts_with("deny-"); });
        EXPECT_EQ(static_cast<std::size_t>(std::distance(manifest.permissions.begin(), first_deny)), allows) << key;
        // Module bundles name allow permissions of their own manifest.
        if (key != "core") {
            for (const std::string& member : manifest.default_bundle->permission_ids) {
                EXPECT_TRUE(member.starts_with("allow-") && manifest.permissions.contains(member))
                    << key << " " << member;
            }
        }
    }
}

TEST(PermissionManifests, NamedEntries) {
    struct Named {
        const char* manifest;
        const char* identifier;
        const char* description;
        const char* command;
    };
    const Named cases[] = {
        {"core:menu", "allow-set-as-windows-menu-for-nsapp",
         "Enables the set_as_windows_menu_for_nsapp command without any pre-configured scope.",
         "set_as_windows_menu_for_nsapp"},
        {"core:menu", "deny-set-as-windows-menu-for-nsapp",
         "Denies the set_as_windows_menu_for_nsapp command without any pre-configured scope.",
         "set_as_windows_menu_for_nsapp"},
        {"core:window", "allow-set-visible-on-all-workspaces",
         "Enables the set_visible_on_all_workspaces command without any pre-configured scope.",
         "set_visible_on_all_workspaces"},
        {"core:window", "deny-set-visible-on-all-workspaces",
         "Denies the set_visible_on_all_workspaces command without any pre-configured scope.",
         "set_visible_on_all_workspaces"},
        {"shell", "allow-stdin-write", "Enables the stdin_write command without any pre-configured scope.",
         "stdin_write"},
        {"updater", "allow-download-and-install",
         "Enables the download_and_install command without any pre-configured scope.", "download_and_install"},
        {"updater", "deny-download-and-install",
         "Denies the download_and_install command without any pre-configured scope.", "download_and_install"},
        {"core:app", "allow-framework-version",
         "Enables the framework_version command without any pre-configured scope.", "framework_version"},
    };
    for (const Named& c : cases) {
        const auto& permissions = manifests().at(c.manifest).permissions;
        auto found = permissions.find(c.identifier);
        ASSERT_NE(found, permissions.end()) << c.identifier;
        EXPECT_EQ(found->second.description, c.description);
        const bool allow = std::string(c.identifier).starts_with("allow-");
        EXPECT_EQ(allow ? found->second.commands_allowed : found->second.commands_denied,
                  std::vector<std::string>{c.command});
    }
    EXPECT_TRUE(manifests().at("core:webview").permissions.contains("allow-webview-size"));
    EXPECT_FALSE(manifests().at("core:window").permissions.contains("allow-webview-size"));
    EXPECT_TRUE(manifests().at("core").permissions.empty());
    EXPECT_FALSE(manifests().at("core").permissions.contains("core:path:default"));
}

TEST(PermissionManifests, PermissionMapsAreInByteOrder) {
    const auto before = [](const char* manifest, const char* first, const char* second) {
        const std::vector<std::string> ids = keys_of(manifests().at(manifest).permissions);
        const auto a = std::find(ids.begin(), ids.end(), first);
        const auto b = std::find(ids.begin(), ids.end(), second);
        return a != ids.end() && b != ids.end() && a < b;
    };
    EXPECT_TRUE(before("core:tray", "allow-set-icon", "allow-set-icon-as-template"));
    EXPECT_TRUE(before("core:window", "allow-set-max-size", "allow-set-maximizable"));
    EXPECT_TRUE(before("core:window", "allow-set-min-size", "allow-set-minimizable"));
    EXPECT_TRUE(before("core:window", "allow-set-size", "allow-set-size-constraints"));
    EXPECT_TRUE(before("core:window", "allow-set-size-constraints", "allow-set-skip-taskbar"));
    EXPECT_TRUE(before("core:window", "allow-unminimize", "deny-available-monitors"));
    EXPECT_EQ(manifests().at("core:event").permissions.begin()->first, "allow-emit");
    EXPECT_EQ(manifests().at("core:window").permissions.begin()->first, "allow-available-monitors");
}

TEST(PermissionManifests, BundlesKeepTheirOwnMemberOrder) {
    EXPECT_EQ(members("core"),
              (std::vector<std::string>{"core:path:default", "core:event:default", "core:window:default",
                                        "core:webview:default", "core:app:default", "core:image:default",
                                        "core:resources:default", "core:menu:default", "core:tray:default"}));
    EXPECT_EQ(members("core:app"), (std::vector<std::string>{"allow-version", "allow-name", "allow-framework-version"}));
    EXPECT_EQ(members("core:event"),
              (std::vector<std::string>{"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}));
    EXPECT_EQ(members("core:path").front(), "allow-resolve-directory");
    EXPECT_EQ(members("core:window").front(), "allow-get-all-windows");
    EXPECT_EQ(members("core:window").back(), "allow-internal-toggle-maximize");
    EXPECT_EQ(members("core:tray").back(), "allow-set-show-menu-on-left-click");
    EXPECT_EQ(members("dialog"), (std::vector<std::string>{"allow-ask", "allow-confirm", "allow-message",
                                                           "allow-save", "allow-open"}));
    EXPECT_EQ(members("shell"), std::vector<std::string>{"allow-open"});
    EXPECT_EQ(members("updater"), (std::vector<std::string>{"allow-check", "allow-download", "allow-install",
                                                            "allow-download-and-install"}));
}

TEST(PermissionManifests, BundleDescriptions) {
    const std::string& core = manifests().at("core").default_bundle->description;
    EXPECT_EQ(core.size(), 250u);
    EXPECT_TRUE(core.starts_with("Default core plugins set which includes:\n- 'core:path:default'\n"));
    EXPECT_TRUE(core.ends_with("- 'core:tray:default'\n"));
    for (const char* key : {"core:app", "core:event", "core:image", "core:menu", "core:path", "core:resources",
                            "core:tray", "core:webview", "core:window"}) {
        EXPECT_EQ(manifests().at(key).default_bundle->description, "Default permissions for the plugin.") << key;
    }
    const std::string& dialog = manifests().at("dialog").default_bundle->description;
    const std::string& shell = manifests().at("shell").default_bundle->description;
    const std::string& updater = manifests().at("updater").default_bundle->description;
    EXPECT_EQ(dialog.size(), 145u);
    EXPECT_TRUE(dialog.ends_with("All dialog types are enabled.\n\n\n"));
    EXPECT_EQ(shell.size(), 256u);
    EXPECT_TRUE(shell.starts_with("This permission set configures which\nshell functionality"));
    EXPECT_TRUE(shell.ends_with("`tel:` and `mailto:` links.\n"));
    EXPECT_EQ(updater.size(), 195u);
    EXPECT_TRUE(updater.ends_with("is enabled.\n\n"));
}

TEST(PermissionManifests, ShellScopeSchemaRootMembers) {
    const nlohmann::json& schema = *manifests().at("shell").global_scope_schema;
    std::vector<std::string> root;
    for (const auto& member : schema.items()) root.push_back(member.key());
    EXPECT_EQ(root, (std::vector<std::string>{"$schema", "anyOf", "definitions", "description", "title"}));
    EXPECT_TRUE(schema.dump().starts_with(R"({"$schema":"http://json-schema.org/draft-07/schema#","anyOf":)"));
    EXPECT_EQ(schema["title"], "ShellCommandEntry");
    EXPECT_EQ(schema["description"], "Shell scope entry.");
}

}  // namespace
