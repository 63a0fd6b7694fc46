#include "lumen/acl/command_access.hpp"

#include "grant_fixtures.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using acl_test::local_grant;
using acl_test::origin_texts;
using acl_test::remote_grant;
using acl_test::url;
using lumen::acl::check_command_access;
using lumen::acl::CommandAuthority;
using lumen::acl::CommandOrigin;
using lumen::acl::GrantList;
using lumen::acl::GrantTable;
using Origins = std::optional<std::vector<std::string>>;

constexpr const char* kCommand = "plugin:a|x";

CommandAuthority authority_with(GrantList allowed, GrantList denied = {}) {
    GrantTable table;
    lumen::acl::insert_grant_list(table.allowed, kCommand, std::move(allowed));
    if (!denied.empty()) lumen::acl::insert_grant_list(table.denied, kCommand, std::move(denied));
    return lumen::acl::new_command_authority({}, std::move(table));
}

struct AccessCase {
    const char* name;
    const char* page_url;  // nullptr: a local page
    const char* window;
    const char* page_view;
    Origins expected;
};

TEST(CheckCommandAccess, SelectsGrantsByOriginAndLabelInTableOrder) {
    GrantList grants;
    grants.push_back(remote_grant("https://*.one.example", {"main"}));
    grants.push_back(local_grant({"main"}));
    grants.push_back(remote_grant("https://*.two.example", {"nowhere"}, {"view-*"}));
    grants.push_back(remote_grant("https://*.one.example", {"main", "other"}));
    const CommandAuthority authority = authority_with(std::move(grants));

    const AccessCase cases[] = {
        {"both grants of the origin, in order", "https://a.one.example/", "main", "v",
         Origins{{"https://*.one.example", "https://*.one.example"}}},
        {"one window pattern of several", "https://a.one.example/", "other", "v", Origins{{"https://*.one.example"}}},
        {"page-view label alone suffices", "https://a.two.example/", "main", "view-1", Origins{{"https://*.two.example"}}},
        {"neither label", "https://a.two.example/", "main", "side", std::nullopt},
        {"local page, local grant only", nullptr, "main", "v", Origins{{"local"}}},
        {"local page in another window", nullptr, "other", "v", std::nullopt},
        {"remote page of no grant", "https://a.three.example/", "main", "v", std::nullopt},
        {"remote page on a grant's apex", "https://one.example/", "main", "v", std::nullopt},
    };
    for (const AccessCase& c : cases) {
        const support::url::Url page = c.page_url ? url(c.page_url) : support::url::Url{};
        const CommandOrigin origin = c.page_url ? CommandOrigin::remote(page) : CommandOrigin::local();
        EXPECT_EQ(origin_texts(check_command_access(authority, kCommand, c.window, c.page_view, origin)), c.expected)
            << c.name;
    }
}

TEST(CheckCommandAccess, UnknownCommandsAndNearKeysYieldNothing) {
    GrantList grants;
    grants.push_back(remote_grant("https://*.one.example", {"main"}));
    const CommandAuthority authority = authority_with(std::move(grants));
    const support::url::Url page = url("https://a.one.example/");
    for (const char* command : {"plugin:a|y", "plugin:a", "plugin:A|x", "plugin:a|x|x", "plugin:a|x ", ""}) {
        EXPECT_FALSE(check_command_access(authority, command, "main", "main", CommandOrigin::remote(page)))
            << command;
    }
    EXPECT_TRUE(check_command_access(authority, kCommand, "main", "main", CommandOrigin::remote(page)));
}

TEST(CheckCommandAccess, DenialOfTheOriginWinsWhateverTheLabels) {
    GrantList allowed;
    allowed.push_back(remote_grant("https://*.example", {"main"}));
    allowed.push_back(local_grant({"main"}));
    GrantList denied;
    denied.push_back(remote_grant("https://*.bad.example", {"no-such-window"}));
    const CommandAuthority authority = authority_with(std::move(allowed), std::move(denied));

    const support::url::Url bad = url("https://a.bad.example/");
    const support::url::Url good = url("https://a.good.example/");
    EXPECT_FALSE(check_command_access(authority, kCommand, "main", "main", CommandOrigin::remote(bad)));
    EXPECT_EQ(origin_texts(check_command_access(authority, kCommand, "main", "main", CommandOrigin::remote(good))),
              Origins{{"https://*.example"}});
    // A remote denial leaves local pages alone.
    EXPECT_EQ(origin_texts(check_command_access(authority, kCommand, "main", "main", CommandOrigin::local())),
              Origins{{"local"}});
}

TEST(CheckCommandAccess, ReturnsCopiesThatMatchLikeTheTableGrants) {
    GrantList grants;
    grants.push_back(remote_grant("https://*.one.example", {"main"}));
    const CommandAuthority authority = authority_with(std::move(grants));
    const support::url::Url page = url("https://a.one.example/");

    auto copies = check_command_access(authority, kCommand, "main", "main", CommandOrigin::remote(page));
    ASSERT_TRUE(copies);
    ASSERT_EQ(copies->size(), 1u);
    const auto& copy = std::get<lumen::acl::RemoteGrantOrigin>(copies->front().origin);
    EXPECT_TRUE(copy.pattern.matches(page));
    EXPECT_FALSE(copy.pattern.matches(url("https://one.example/")));
    ASSERT_EQ(copies->front().window_labels.size(), 1u);
    EXPECT_EQ(copies->front().window_labels.front().text(), "main");
    EXPECT_FALSE(copies->front().scope_id);
}

}  // namespace
