// The run-time decision on page commands with the program's own manifests and grant table.
#include "context/permissions/grant_table_builder.hpp"
#include "context/permissions/permission_manifests.hpp"
#include "lumen/acl/page_command_authorization.hpp"
#include "lumen/names/shell_name.hpp"
#include "mirelune/deployment.hpp"
#include "support/url/url.hpp"

#include <array>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using lumen::acl::AccessDecision;
using lumen::acl::CommandAllowed;
using lumen::acl::CommandRefused;

const std::string kDomain(mirelune::deployment::kServiceDomain);
constexpr std::array<std::string_view, 2> kCustomSchemes = {lumen::kAssetScheme, lumen::kCommandScheme};

class PageCommandDecision : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto table = mirelune::permissions::build_grant_table();
        ASSERT_TRUE(table) << table.error();
        authority_ = new lumen::acl::CommandAuthority(lumen::acl::new_command_authority(
            mirelune::permissions::build_permission_manifests(), std::move(table).value()));
    }
    static void TearDownTestSuite() { delete authority_; }

    static AccessDecision decide(std::string_view command, const std::string& page_url,
                                 std::string_view window = "main") {
        auto page = support::url::parse_url(page_url);
        EXPECT_TRUE(page) << page_url;
        if (!page) return CommandRefused{"unparsed page URL"};
        const auto classifier = lumen::acl::custom_scheme_classifier(kCustomSchemes);
        return lumen::acl::authorize_page_command(*authority_, command, window, "main", *page, classifier);
    }

    static lumen::acl::CommandAuthority* authority_;
};

lumen::acl::CommandAuthority* PageCommandDecision::authority_ = nullptr;

struct Request {
    std::string command;
    std::string page_url;
    std::string window = "main";
};

std::string describe(const Request& request) {
    return request.command + " from " + request.page_url + " in " + request.window;
}

TEST_F(PageCommandDecision, RefusesWhatNoGrantAllows) {
    const Request refused[] = {
        {"plugin:shell|open", "https://" + kDomain + "/"},
        {"plugin:shell|open", "https://." + kDomain + "/"},
        {"plugin:shell|open", "https://.." + kDomain + "/"},
        {"plugin:shell|open", "https://a..b." + kDomain + "/"},
        {"plugin:shell|open", "http://app." + kDomain + "/"},
        {"plugin:shell|open", "https://" + kDomain + ".evil.example/"},
        {"plugin:shell|open", "https://evil.example/." + kDomain},
        {"plugin:shell|open", "https://evil.example/?x=." + kDomain},
        {"plugin:shell|open", "https://a." + kDomain + "@evil.example/"},
        {"plugin:shell|open", "https://evil.example#." + kDomain},
        {"plugin:shell|open", "https://app." + kDomain + "/", "Main"},
        {"plugin:shell|open", "https://app." + kDomain + "/", "main "},
        {"plugin:shell|open", "lumen://localhost/"},
        {"plugin:shell|open", "http://lumen.localhost/"},
        {"plugin:Shell|open", "https://app." + kDomain + "/"},
        {"plugin:shell|Open", "https://app." + kDomain + "/"},
        {"plugin:shell|open|x", "https://app." + kDomain + "/"},
        {"plugin:shell", "https://app." + kDomain + "/"},
        {"plugin:", "https://app." + kDomain + "/"},
        {"plugin:shell|execute", "https://app." + kDomain + "/"},
        {"plugin:window|set_title", "https://app." + kDomain + "/"},
        {"plugin:window|toggle_maximize", "https://app." + kDomain + "/"},
        {"plugin:webview|create_webview_window", "https://app." + kDomain + "/"},
        {"plugin:app|app_hide", "https://app." + kDomain + "/"},
        {"plugin:dialog|message", "https://app." + kDomain + "/"},
        {"plugin:dialog|confirm", "https://app." + kDomain + "/"},
        {"plugin:greet|greet", "https://app." + kDomain + "/"},
    };
    for (const Request& request : refused) {
        const AccessDecision decision = decide(request.command, request.page_url, request.window);
        const auto* refusal = std::get_if<CommandRefused>(&decision);
        ASSERT_NE(refusal, nullptr) << describe(request);
        EXPECT_EQ(refusal->message, "Command " + request.command + " not allowed by ACL") << describe(request);
    }
}

TEST_F(PageCommandDecision, GrantsTheServicePagesInTheMainWindow) {
    const Request granted[] = {
        {"plugin:shell|open", "https://app." + kDomain + "/"},
        {"plugin:shell|open", "https://a.b.c." + kDomain + "/"},
        {"plugin:shell|open", "https://app." + kDomain + ":8443/"},
        {"plugin:shell|open", "https://app." + kDomain + ":1/chat/42?q=1&r=.evil.example#frag"},
        {"plugin:shell|open", "https://user:secret@app." + kDomain + "/"},
        {"plugin:window|title", "https://app." + kDomain + "/"},
        {"plugin:window|internal_toggle_maximize", "https://app." + kDomain + "/"},
        {"plugin:app|version", "https://app." + kDomain + "/"},
        {"plugin:webview|webview_size", "https://app." + kDomain + "/"},
        {"plugin:webview|internal_toggle_devtools", "https://app." + kDomain + "/"},
        {"plugin:tray|new", "https://app." + kDomain + "/"},
        {"plugin:tray|set_show_menu_on_left_click", "https://app." + kDomain + "/"},
        {"plugin:resources|close", "https://app." + kDomain + "/"},
        {"plugin:updater|download_and_install", "https://app." + kDomain + "/"},
    };
    for (const Request& request : granted) {
        const AccessDecision decision = decide(request.command, request.page_url, request.window);
        const auto* allowed = std::get_if<CommandAllowed>(&decision);
        ASSERT_NE(allowed, nullptr) << describe(request);
        ASSERT_TRUE(allowed->grants) << describe(request);
        EXPECT_EQ(allowed->grants->size(), 1u) << describe(request);
    }
}

TEST_F(PageCommandDecision, EveryKeyIsGrantedToASubDomainAndRefusedToTheApex) {
    for (const auto& entry : authority_->allowed) {
        EXPECT_TRUE(std::holds_alternative<CommandAllowed>(decide(entry.first, "https://www." + kDomain + "/")))
            << entry.first;
        EXPECT_TRUE(std::holds_alternative<CommandRefused>(decide(entry.first, "https://" + kDomain + "/")))
            << entry.first;
    }
}

TEST_F(PageCommandDecision, CommandsOutsideTheGrantsPassWithoutGrants) {
    const Request passing[] = {
        {"greet", "https://evil.example/"},
        {"greet", "https://app." + kDomain + "/"},
        {"greet", "lumen://localhost/"},
        {"Greet", "http://app." + kDomain + "/", "Main"},
        {"", "https://evil.example/"},
        {std::string(lumen::kChannelFetchCommand), "https://evil.example/"},
        {std::string(lumen::kChannelFetchCommand), "https://app." + kDomain + "/"},
        {std::string(lumen::kChannelFetchCommand), "lumen://localhost/", "other"},
    };
    for (const Request& request : passing) {
        const AccessDecision decision = decide(request.command, request.page_url, request.window);
        const auto* allowed = std::get_if<CommandAllowed>(&decision);
        ASSERT_NE(allowed, nullptr) << describe(request);
        EXPECT_FALSE(allowed->grants) << describe(request);
    }
}

}  // namespace
