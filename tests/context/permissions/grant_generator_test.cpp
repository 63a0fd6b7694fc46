#include "grant_table_generator/capability_file.hpp"
#include "grant_table_generator/capability_resolver.hpp"
#include "grant_table_generator/grant_source_writer.hpp"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using grant_table_generator::parse_capability;
using grant_table_generator::resolve_permissions;
using Keys = std::set<std::string>;

TEST(ResolvePermissions, FollowsBundlesAndPermissionsToCommandKeys) {
    struct Case {
        std::vector<std::string> references;
        Keys allowed;
        Keys denied;
    };
    const Case cases[] = {
        {{"shell:allow-open"}, {"plugin:shell|open"}, {}},
        {{"shell:deny-stdin-write"}, {}, {"plugin:shell|stdin_write"}},
        {{"core:app:default"}, {"plugin:app|framework_version", "plugin:app|name", "plugin:app|version"}, {}},
        {{"core:app:allow-app-hide", "core:app:allow-app-hide"}, {"plugin:app|app_hide"}, {}},
        {{"updater:default", "updater:allow-check"},
         {"plugin:updater|check", "plugin:updater|download", "plugin:updater|download_and_install",
          "plugin:updater|install"},
         {}},
    };
    for (const Case& c : cases) {
        auto keys = resolve_permissions(c.references);
        ASSERT_TRUE(keys) << c.references.front() << ": " << keys.error();
        EXPECT_EQ(keys->allowed, c.allowed) << c.references.front();
        EXPECT_EQ(keys->denied, c.denied) << c.references.front();
    }

    auto core = resolve_permissions({"core:default"});
    ASSERT_TRUE(core);
    EXPECT_EQ(core->allowed.size(), 83u);
    EXPECT_FALSE(core->allowed.contains("plugin:app|app_hide"));
    EXPECT_TRUE(core->allowed.contains("plugin:tray|set_show_menu_on_left_click"));
}

TEST(ResolvePermissions, RejectsReferencesToNothing) {
    for (const char* reference : {"shell:allow-nothing", "shell:allow_open", "Shell:allow-open", "nomodule:default",
                                  "core:allow-version", "core:app", "default", "shell:", ":default"}) {
        EXPECT_FALSE(resolve_permissions({reference})) << reference;
    }
}

TEST(ParseCapability, ReadsTheMembersAndRejectsMalformedFiles) {
    auto capability = parse_capability(R"({"identifier": "c", "windows": ["main"], "webviews": ["v"],
        "local": true, "remote": {"urls": ["https://*.example.com"]}, "permissions": ["shell:allow-open"],
        "description": "d"})");
    ASSERT_TRUE(capability) << capability.error();
    EXPECT_EQ(capability->identifier, "c");
    EXPECT_TRUE(capability->local);
    EXPECT_EQ(capability->remote_urls, std::vector<std::string>{"https://*.example.com"});
    EXPECT_EQ(capability->windows, std::vector<std::string>{"main"});
    EXPECT_EQ(capability->webviews, std::vector<std::string>{"v"});
    EXPECT_EQ(capability->permissions, std::vector<std::string>{"shell:allow-open"});

    for (const char* text : {
             R"([])",
             R"({"identifier": "c", "windows": ["main"], "remote": {"urls": ["u"]})",
             R"({"windows": ["main"], "remote": {"urls": ["u"]}, "permissions": []} trailing)",
             R"({"windows": ["main"], "remote": {"urls": ["u"]}, "permissions": []})",
             R"({"identifier": "c", "windows": "main", "remote": {"urls": ["u"]}, "permissions": []})",
             R"({"identifier": "c", "windows": [1], "remote": {"urls": ["u"]}, "permissions": []})",
             R"({"identifier": "c", "windows": [], "remote": {"urls": ["u"]}, "permissions": []})",
             R"({"identifier": "c", "windows": ["main"], "permissions": []})",
             R"({"identifier": "c", "windows": ["main"], "remote": {"url": ["u"]}, "permissions": []})",
             R"({"identifier": "c", "windows": ["main"], "local": "yes", "permissions": []})",
             R"({"identifier": "c", "windows": ["main"], "local": true, "permission": []})",
             // A repeated member would drop the first list without a word.
             R"({"identifier": "c", "windows": ["main"], "local": true, "permissions": ["a"], "permissions": []})",
         }) {
        EXPECT_FALSE(parse_capability(text)) << text;
    }
}

TEST(WriteGrantSource, EscapesTextsIntoStringLiterals) {
    grant_table_generator::Capability capability;
    capability.identifier = "id";
    capability.windows = {"ma\"in\\", "line\nfeed?"};
    const std::string source = grant_table_generator::write_grant_source(capability, {}, "kName");
    EXPECT_NE(source.find(R"("ma\"in\\")"), std::string::npos) << source;
    EXPECT_NE(source.find(R"("line\012feed\077")"), std::string::npos) << source;
    EXPECT_NE(source.find("const ResolvedCapability kName{"), std::string::npos);
    EXPECT_NE(source.find(".allowed_keys = {},"), std::string::npos);
}

}  // namespace
