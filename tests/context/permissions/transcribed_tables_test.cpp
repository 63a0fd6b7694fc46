// The compiled-in permission manifests and the generated grant table against tables
// written out by hand (fixtures/permission_tables.json). The other tests take their
// expectations from the module declarations as well, so a misspelt command, a reordered
// bundle or a changed word in a description would pass them.
#include "context/permissions/grant_table_builder.hpp"
#include "context/permissions/permission_manifests.hpp"
#include "context/permissions/resolved_capability.hpp"

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using Texts = std::vector<std::string>;

const json& tables() {
    static const json loaded = [] {
        std::ifstream file(MIRELUNE_PERMISSION_TABLES);
        json parsed = json::parse(file, nullptr, false);
        if (parsed.is_discarded()) ADD_FAILURE() << "cannot read " << MIRELUNE_PERMISSION_TABLES;
        return parsed;
    }();
    return loaded;
}

const lumen::acl::ManifestMap& manifests() {
    static const lumen::acl::ManifestMap built = mirelune::permissions::build_permission_manifests();
    return built;
}

Texts texts(const json& list) { return list.get<Texts>(); }

// "allow-" or "deny-" and the command with hyphens for underscores.
std::string identifier(std::string prefix, std::string_view command) {
    std::string hyphenated(command);
    std::replace(hyphenated.begin(), hyphenated.end(), '_', '-');
    return prefix + hyphenated;
}

std::string described(std::string pattern, std::string_view command) {
    constexpr std::string_view kPlaceholder = "{command}";
    return pattern.replace(pattern.find(kPlaceholder), kPlaceholder.size(), command);
}

// One permission on one line, so that a mismatch shows which entry differs and how.
std::string entry_line(std::string_view identifier, std::string_view description, const Texts& allowed,
                       const Texts& denied) {
    std::string line = std::string(identifier) + " | " + std::string(description) + " | allows";
    for (const std::string& command : allowed) line += " " + command;
    line += " | denies";
    for (const std::string& command : denied) line += " " + command;
    return line;
}

// All allow permissions in command order, then all deny permissions in the same order.
Texts expected_entries(const json& manifest) {
    Texts lines;
    for (const std::string& command : texts(manifest["commands"])) {
        lines.push_back(entry_line(identifier("allow-", command),
                                   described(tables()["allow_description"], command), {command}, {}));
    }
    for (const std::string& command : texts(manifest["commands"])) {
        lines.push_back(entry_line(identifier("deny-", command), described(tables()["deny_description"], command),
                                   {}, {command}));
    }
    return lines;
}

Texts built_entries(const lumen::acl::PermissionManifest& manifest) {
    Texts lines;
    for (const auto& [key, entry] : manifest.permissions) {
        EXPECT_EQ(key, entry.identifier);
        lines.push_back(
            entry_line(key, entry.description.value_or("(none)"), entry.commands_allowed, entry.commands_denied));
    }
    return lines;
}

// Core modules' bundles are written as commands, the others as permission identifiers.
Texts expected_members(const json& manifest) {
    if (!manifest.contains("bundle_commands")) return texts(manifest["bundle_members"]);
    Texts members;
    for (const std::string& command : texts(manifest["bundle_commands"])) {
        members.push_back(identifier("allow-", command));
    }
    return members;
}

TEST(TranscribedTables, ThirteenManifestsInMapOrder) {
    Texts expected;
    for (const json& manifest : tables()["manifests"]) expected.push_back(manifest["key"]);
    Texts built;
    for (const auto& entry : manifests()) built.push_back(entry.first);
    EXPECT_EQ(expected.size(), 13u);
    EXPECT_EQ(built, expected);
}

TEST(TranscribedTables, EveryPermissionOfEveryManifestInMapOrder) {
    std::size_t total = 0;
    for (const json& manifest : tables()["manifests"]) {
        const std::string key = manifest["key"];
        ASSERT_TRUE(manifests().contains(key)) << key;
        const Texts expected = expected_entries(manifest);
        EXPECT_EQ(built_entries(manifests().at(key)), expected) << key;
        total += expected.size();
    }
    EXPECT_EQ(total, 314u);
}

TEST(TranscribedTables, DefaultBundlesWholeAndInMemberOrder) {
    for (const json& manifest : tables()["manifests"]) {
        const std::string key = manifest["key"];
        ASSERT_TRUE(manifests().contains(key)) << key;
        const auto& bundle = manifests().at(key).default_bundle;
        ASSERT_TRUE(bundle) << key;
        EXPECT_EQ(bundle->identifier, "default") << key;
        EXPECT_EQ(bundle->description, manifest["bundle_description"].get<std::string>()) << key;
        EXPECT_EQ(bundle->permission_ids, expected_members(manifest)) << key;
    }
    EXPECT_EQ(tables()["manifests"][0]["bundle_description"].get<std::string>().size(), 250u);
}

TEST(TranscribedTables, GeneratedGrantTableHoldsTheEightyEightKeysInMapOrder) {
    const Texts expected = texts(tables()["grant_keys"]);
    EXPECT_EQ(expected.size(), 88u);

    const auto& capability = mirelune::permissions::kDesktopCapability;
    EXPECT_EQ(Texts(capability.allowed_keys.begin(), capability.allowed_keys.end()), expected);
    EXPECT_TRUE(capability.denied_keys.empty());

    auto table = mirelune::permissions::build_grant_table();
    ASSERT_TRUE(table) << table.error();
    Texts keys;
    for (const auto& [key, grants] : table->allowed) {
        keys.push_back(key);
        EXPECT_EQ(grants.size(), 1u) << key;
    }
    EXPECT_EQ(keys, expected);
}

}  // namespace
