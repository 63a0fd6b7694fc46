#include "context/build_app_context.hpp"
#include "mirelune/deployment.hpp"

#include <gtest/gtest.h>

namespace {

const lumen::AppContext& context() {
    static const lumen::AppContext built = mirelune::context::build_app_context();
    return built;
}

const lumen::WindowSettings& main_window() { return context().configuration.app.windows.at(0); }

TEST(AppContext, IdentityAndPackage) {
    const auto& configuration = context().configuration;
    EXPECT_EQ(configuration.display_name, "Mirelune");
    EXPECT_EQ(configuration.binary_name, "mirelune");
    EXPECT_EQ(configuration.app_version, "0.1.0");
    EXPECT_EQ(configuration.app_identifier, "com.mirelune.desktop");
    EXPECT_FALSE(configuration.main_binary_name);

    const auto& package = context().package_identity;
    EXPECT_EQ(package.package_name, "Mirelune");
    EXPECT_EQ(package.package_version.major, 0u);
    EXPECT_EQ(package.package_version.minor, 1u);
    EXPECT_EQ(package.package_version.patch, 0u);
    EXPECT_TRUE(package.package_version.pre.empty());
    EXPECT_TRUE(package.package_version.build.empty());
    EXPECT_EQ(package.package_authors, "you");
    EXPECT_EQ(package.package_description, "mirelune desktop app");
    EXPECT_EQ(package.build_name, "mirelune");
    EXPECT_FALSE(context().app_icon);
}

TEST(AppContext, OneMainWindowWithTheProgramsChoices) {
    ASSERT_EQ(context().configuration.app.windows.size(), 1u);
    const auto& window = main_window();
    EXPECT_EQ(window.label, "main");
    EXPECT_TRUE(window.create);
    const auto* url = std::get_if<lumen::ExternalUrl>(&window.url);
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->url.href(), std::string(mirelune::deployment::kServiceUrl));
    EXPECT_EQ(url->url.scheme, "https");
    EXPECT_EQ(window.user_agent.value_or(""),
              "Mozilla/5.0 (Windows NT 10.0; Win64; x64; mirelune_desktop) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/108.0.0.0 Safari/537.36");
    EXPECT_EQ(window.title, "Mirelune");
    EXPECT_EQ(window.width, 1300.0);
    EXPECT_EQ(window.height, 820.0);
    EXPECT_EQ(window.min_width, 1300.0);
    EXPECT_EQ(window.min_height, 820.0);
    EXPECT_FALSE(window.max_width);
    EXPECT_FALSE(window.max_height);
    EXPECT_FALSE(window.x);
    EXPECT_FALSE(window.y);
    EXPECT_FALSE(window.drag_drop_enabled);
}

TEST(AppContext, EveryOtherWindowFieldKeepsTheShellDefault) {
    const lumen::WindowSettings expected;  // the shell's defaults
    const auto& window = main_window();
    EXPECT_EQ(window.center, expected.center);
    EXPECT_EQ(window.resizable, expected.resizable);
    EXPECT_EQ(window.maximizable, expected.maximizable);
    EXPECT_EQ(window.minimizable, expected.minimizable);
    EXPECT_EQ(window.closable, expected.closable);
    EXPECT_EQ(window.fullscreen, expected.fullscreen);
    EXPECT_EQ(window.focus, expected.focus);
    EXPECT_EQ(window.transparent, expected.transparent);
    EXPECT_EQ(window.maximized, expected.maximized);
    EXPECT_EQ(window.visible, expected.visible);
    EXPECT_EQ(window.decorations, expected.decorations);
    EXPECT_EQ(window.always_on_bottom, expected.always_on_bottom);
    EXPECT_EQ(window.always_on_top, expected.always_on_top);
    EXPECT_EQ(window.visible_on_all_workspaces, expected.visible_on_all_workspaces);
    EXPECT_EQ(window.content_protected, expected.content_protected);
    EXPECT_EQ(window.skip_taskbar, expected.skip_taskbar);
    EXPECT_EQ(window.title_bar_style, lumen::TitleBarStyle::Visible);
    EXPECT_EQ(window.shadow, true);
    EXPECT_EQ(window.incognito, false);
    EXPECT_EQ(window.zoom_hotkeys_enabled, false);
    EXPECT_EQ(window.browser_extensions_enabled, false);
    EXPECT_EQ(window.use_https_scheme, false);
    EXPECT_FALSE(window.theme || window.window_classname || window.tabbing_identifier ||
                 window.additional_browser_args || window.window_effects || window.parent || window.proxy_url ||
                 window.devtools || window.background_color);
}

TEST(AppContext, SecuritySettingsHoldOnlyTheCapabilityReference) {
    const auto& security = context().configuration.app.security;
    EXPECT_FALSE(security.content_policy || security.dev_content_policy || security.isolation_pattern ||
                 security.custom_headers);
    EXPECT_FALSE(security.freeze_prototypes);
    EXPECT_FALSE(security.asset_protocol_enabled);
    EXPECT_TRUE(security.asset_protocol_scope.empty());
    EXPECT_EQ(std::get<bool>(security.asset_policy_modification), false);
    ASSERT_EQ(security.capability_refs.size(), 1u);
    EXPECT_EQ(std::get<lumen::CapabilityIdentifier>(security.capability_refs[0]).identifier, "desktop-capability");
    EXPECT_TRUE(context().configuration.app.global_page_api);
    EXPECT_FALSE(context().configuration.app.tray_icon);
}

TEST(AppContext, PluginSettingsHoldTheUpdaterObjectWithKeysInByteOrder) {
    const auto& plugins = context().configuration.plugins;
    ASSERT_EQ(plugins.size(), 1u);
    const nlohmann::json& updater = plugins.at("updater");
    const std::string expected = R"({"endpoints":[],"pubkey":")" + std::string(mirelune::deployment::kUpdaterPubkey) +
                                 R"(","windows":{"installMode":"passive"}})";
    EXPECT_EQ(updater.dump(), expected);
    EXPECT_EQ(mirelune::deployment::kUpdaterPubkey.size(), 152u);
}

TEST(AppContext, DevAndBundleSettings) {
    const auto& configuration = context().configuration;
    ASSERT_TRUE(configuration.dev.dev_server_url);
    EXPECT_EQ(configuration.dev.dev_server_url->scheme, "http");
    EXPECT_EQ(configuration.dev.dev_server_url->port, 30113);
    EXPECT_EQ(configuration.dev.dev_server_url->pathname(), "/");
    EXPECT_EQ(configuration.dev.frontend_dir, std::filesystem::path("../dist"));
    EXPECT_EQ(configuration.bundle.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                                     "icons/128x128@2x.png", "icons/icon.icns",
                                                                     "icons/icon.ico"}));
}

TEST(AppContext, PageScriptsPutDialogShellAndUpdaterOnTheGlobalPageApiInThatOrder) {
    ASSERT_TRUE(context().page_scripts);
    const lumen::PageScriptList& scripts = *context().page_scripts;
    ASSERT_EQ(scripts.size(), 3u);
    const char* properties[] = {"dialog", "shell", "updater"};
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        const std::string defines = std::string("Object.defineProperty(window.__LUMEN__, \"") + properties[i] + "\"";
        EXPECT_NE(scripts[i].find(defines), std::string_view::npos) << properties[i];
    }
}

TEST(AppContext, SameConfigurationOnEveryBuild) {
    const auto again = mirelune::context::build_app_context();
    EXPECT_EQ(again.configuration.plugins.at("updater"), context().configuration.plugins.at("updater"));
    EXPECT_EQ(std::get<lumen::ExternalUrl>(again.configuration.app.windows.at(0).url).url.href(),
              std::get<lumen::ExternalUrl>(main_window().url).url.href());
}

}  // namespace
