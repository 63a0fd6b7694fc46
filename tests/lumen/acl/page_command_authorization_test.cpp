#include "lumen/acl/page_command_authorization.hpp"

#include "grant_fixtures.hpp"
#include "lumen/names/shell_name.hpp"

#include <array>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using lumen::acl::AccessDecision;
using lumen::acl::authorize_page_command;
using lumen::acl::CommandAllowed;
using lumen::acl::CommandAuthority;
using lumen::acl::CommandRefused;

constexpr std::array<std::string_view, 2> kCustomSchemes = {"lumen", "ipc"};

CommandAuthority authority(bool with_app_manifest) {
    lumen::acl::GrantTable table;
    lumen::acl::GrantList grants;
    grants.push_back(acl_test::remote_grant("https://*.one.example", {"main"}));
    lumen::acl::insert_grant_list(table.allowed, "plugin:a|x", std::move(grants));
    lumen::acl::ManifestMap manifests;
    if (with_app_manifest) lumen::acl::insert_manifest(manifests, std::string(lumen::acl::kAppManifestKey), {});
    return lumen::acl::new_command_authority(std::move(manifests), std::move(table));
}

AccessDecision decide(CommandAuthority& authority, std::string_view command, const char* page_url) {
    const auto classifier = lumen::acl::custom_scheme_classifier(kCustomSchemes);
    return authorize_page_command(authority, command, "main", "main", acl_test::url(page_url), classifier);
}

std::string refusal(const AccessDecision& decision) {
    const auto* refused = std::get_if<CommandRefused>(&decision);
    return refused ? refused->message : std::string();
}

TEST(AuthorizePageCommand, PluginCommandsNeedAGrant) {
    CommandAuthority subject = authority(false);
    const AccessDecision granted = decide(subject, "plugin:a|x", "https://a.one.example/");
    ASSERT_TRUE(std::holds_alternative<CommandAllowed>(granted));
    ASSERT_TRUE(std::get<CommandAllowed>(granted).grants);
    EXPECT_EQ(std::get<CommandAllowed>(granted).grants->size(), 1u);

    EXPECT_EQ(refusal(decide(subject, "plugin:a|x", "https://one.example/")), "Command plugin:a|x not allowed by ACL");
    EXPECT_EQ(refusal(decide(subject, "plugin:a|x", "lumen://localhost/")), "Command plugin:a|x not allowed by ACL");
    EXPECT_EQ(refusal(decide(subject, "plugin:A|x\xE2\x80\x8B", "https://a.one.example/")),
              "Command plugin:A|x\xE2\x80\x8B not allowed by ACL");
}

TEST(AuthorizePageCommand, ApplicationCommandsAreSubjectOnlyWithAnApplicationManifest) {
    CommandAuthority without = authority(false);
    const AccessDecision greet = decide(without, "greet", "https://evil.example/");
    ASSERT_TRUE(std::holds_alternative<CommandAllowed>(greet));
    EXPECT_FALSE(std::get<CommandAllowed>(greet).grants);

    CommandAuthority with = authority(true);
    EXPECT_EQ(refusal(decide(with, "greet", "https://a.one.example/")), "Command greet not allowed by ACL");
}

TEST(AuthorizePageCommand, ChannelFetchIsNeverRefused) {
    for (bool app_manifest : {false, true}) {
        CommandAuthority subject = authority(app_manifest);
        for (const char* page : {"https://evil.example/", "lumen://localhost/", "https://a.one.example/"}) {
            const AccessDecision decision = decide(subject, lumen::kChannelFetchCommand, page);
            EXPECT_TRUE(std::holds_alternative<CommandAllowed>(decision)) << page << " " << app_manifest;
        }
    }
}

}  // namespace
