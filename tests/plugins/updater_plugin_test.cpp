// The updater plug-in's state: the settings as read, merged with the options made in code.
#include "plugins/test_app.hpp"
#include "plugins/updater/updater_plugin.hpp"

#include <gtest/gtest.h>

namespace plugins::updater {
namespace {

using nlohmann::json;
using Args = std::vector<std::string>;

TEST(UpdaterPlugin, MergesTheOptionsIntoTheSettings) {
    const UpdaterPluginOptions extra{{"/extra"}, std::nullopt, std::nullopt};
    const struct {
        const char* slice;
        UpdaterPluginOptions options;
        const char* pubkey;
        Args installer_args;
        std::optional<std::string> target;
    } cases[] = {
        {R"({"pubkey": "k", "windows": {"installerArgs": ["/S"]}})", {}, "k", {"/S"}, std::nullopt},
        {R"({"pubkey": "k"})", {{}, std::nullopt, "override"}, "override", {}, std::nullopt},
        {R"({"pubkey": "k"})", {{}, "windows-aarch64", std::nullopt}, "k", {}, "windows-aarch64"},
        // Extra arguments follow the configured ones, but only when the slice has a windows object.
        {R"({"pubkey": "k", "windows": {"installerArgs": ["/S"]}})", extra, "k", {"/S", "/extra"}, std::nullopt},
        {R"({"pubkey": "k", "windows": {"installer-args": ["/S"]}})", extra, "k", {"/S", "/extra"}, std::nullopt},
        {R"({"pubkey": "k", "windows": {}})", extra, "k", {"/extra"}, std::nullopt},
        {R"({"pubkey": "k", "windows": null})", extra, "k", {}, std::nullopt},
        {R"({"pubkey": "k"})", extra, "k", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto state = make_updater_state(json::parse(c.slice), c.options);
        ASSERT_TRUE(state) << c.slice << ": " << state.error();
        EXPECT_EQ(state->settings.pubkey, c.pubkey) << c.slice;
        EXPECT_EQ(state->settings.windows.installer_args, c.installer_args) << c.slice;
        EXPECT_EQ(state->target, c.target) << c.slice;
    }
}

TEST(UpdaterPlugin, SetUpStoresTheStateReadFromTheSlice) {
    lumen::Plugin plugin = build_updater_plugin({{"/extra"}, std::nullopt, "override"});
    EXPECT_EQ(plugin.name, "updater");
    EXPECT_FALSE(plugin.page_script);
    lumen::ApplicationHandle app = testing::idle_app();
    const json slice = json::parse(R"({
        "endpoints": ["https://updates.example/{{target}}/{{arch}}/{{current_version}}"],
        "pubkey": "k",
        "windows": {"installMode": "quiet", "installerArgs": ["/S"]}
    })");
    ASSERT_TRUE((*plugin.setup_hook)(app, slice));
    const auto state = app.state().get<UpdaterState>();
    ASSERT_EQ(state->settings.endpoints.size(), 1u);
    EXPECT_EQ(state->settings.endpoints[0].href(),
              "https://updates.example/%7B%7Btarget%7D%7D/%7B%7Barch%7D%7D/%7B%7Bcurrent_version%7D%7D");
    EXPECT_EQ(state->settings.pubkey, "override");
    EXPECT_EQ(state->settings.windows.install_mode, ::updater::InstallMode::Quiet);
    EXPECT_EQ(state->settings.windows.installer_args, (Args{"/S", "/extra"}));
}

TEST(UpdaterPlugin, UnreadableSliceIsASettingsErrorAndStoresNothing) {
    lumen::Plugin plugin = build_updater_plugin({});
    lumen::ApplicationHandle app = testing::idle_app();
    auto outcome = (*plugin.setup_hook)(app, json::parse(R"({"endpoints": ["http://updates.example/"], "pubkey": "k"})"));
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(outcome.error().settings_unreadable);
    EXPECT_EQ(outcome.error().reason, "The configured updater endpoint must use a secure protocol like `https`.");
    EXPECT_EQ(app.state().try_get<UpdaterState>(), nullptr);
}

}  // namespace
}  // namespace plugins::updater
