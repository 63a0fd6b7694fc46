// The plug-in machinery as the program uses it: the registry after start-up, the
// same-name rule, reserved names, one set-up per plug-in, and the settings slices.
#include "context/configuration_parts.hpp"
#include "lumen/app_builder.hpp"
#include "lumen/run_app.hpp"
#include "mirelune/deployment.hpp"
#include "plugins/dialog/dialog_plugin.hpp"
#include "plugins/dialog/message_dialog.hpp"
#include "plugins/glib_loop_runtime.hpp"
#include "plugins/shell/shell_plugin_hooks.hpp"
#include "plugins/shell/shell_setup.hpp"
#include "plugins/shell/shell_state.hpp"
#include "plugins/test_app.hpp"
#include "plugins/updater/updater_plugin.hpp"

#include <gtest/gtest.h>

#include <map>

namespace plugins {
namespace {

using nlohmann::json;
using testing::GlibLoopRuntime;
using testing::test_context;

// Builds the shell plug-in from its hooks, with command handler, set-up and event hook wired as in
// the program. try_build is expected to succeed because "shell" is not a reserved name.
lumen::Plugin shell_plugin() {
    const shell::ShellPluginHooks hooks = shell::make_shell_plugin_hooks();
    lumen::PluginBuilder shell("shell");
    shell.set_command_handler(hooks.command_handler)
        .set_setup_hook(hooks.set_up)
        .set_event_hook(shell::kill_shell_children);
    return std::move(shell).try_build().value();
}

// An empty marker leaves page_script unset. A marker lets a test tell apart two plug-ins that
// share a name.
lumen::Plugin plain_plugin(std::string name, std::string marker = {}) {
    lumen::PluginBuilder builder(std::move(name));
    if (!marker.empty()) builder.set_page_script(std::move(marker));
    return std::move(builder).try_build().value();
}

// The set-up hook counts its runs and records the slice it received under the plug-in's name. The
// hook holds references to slices and runs, so both must outlive the application built from it.
lumen::Plugin recording_plugin(std::string name, std::map<std::string, json>& slices, int& runs) {
    lumen::PluginBuilder builder(name);
    builder.set_setup_hook([&slices, &runs, name](lumen::ApplicationHandle&, const json& slice)
                               -> base::Status<lumen::PluginSetupError> {
        ++runs;
        slices[name] = slice;
        return base::ok();
    });
    return std::move(builder).try_build().value();
}

// Gives plug-in names in list order, for comparing a list with an expected sequence.
std::vector<std::string> names_of(const lumen::PluginList& list) {
    std::vector<std::string> names;
    for (const auto& plugin : list) names.push_back(plugin->name);
    return names;
}

// Runs the application on the window-less runtime until `at_ready` has seen it.
void run_until_ready(lumen::AppBuilder builder, lumen::AppContext context,
                     const std::function<void(const lumen::ApplicationHandle&)>& at_ready) {
    GlibLoopRuntime runtime;
    // at_ready runs inside the setup hook, then exit is requested. The runtime posts the exit
    // event, so it is handled on the loop after set-up returns.
    builder.set_setup_hook([&](lumen::App& app) -> base::Status<std::string> {
        at_ready(app.handle());
        app.handle().request_exit(0);
        return base::ok();
    });
    // The exit hook quits the GLib loop, which ends runtime.run and lets build_and_run_app_on
    // return. An empty error message counts as a clean run.
    const lumen::AppError error = lumen::build_and_run_app_on(runtime, std::move(builder), std::move(context),
                                                              lumen::RunHooks{[&](int) { runtime.quit(); }});
    EXPECT_EQ(error.message, "");
}

TEST(PluginRegistration, RegistryAfterStartUpHoldsTheProgramsPluginsThenTheCoreThenTheChannel) {
    lumen::AppBuilder builder;
    builder.add_plugin(dialog::init_dialog_plugin());
    builder.add_plugin(updater::build_updater_plugin({}));
    builder.add_plugin(shell_plugin());
    // Before start-up the builder holds only the program's plug-ins, in the order they were added.
    EXPECT_EQ(names_of(builder.plugins()), (std::vector<std::string>{"dialog", "updater", "shell"}));

    bool ready = false;
    run_until_ready(std::move(builder), test_context(mirelune::context::make_plugin_settings()),
                    [&](const lumen::ApplicationHandle& app) {
                        ready = true;
                        // After start-up the core plug-ins follow the program's in a fixed order,
                        // with the channel plug-in __lumen__ last.
                        EXPECT_EQ(app.plugins().names(),
                                  (std::vector<std::string>{"dialog", "updater", "shell", "path", "event", "window",
                                                            "webview", "app", "resources", "image", "menu",
                                                            "__lumen__"}));
                        // Each plug-in stored its state from the shipped settings.
                        EXPECT_NE(app.state().try_get<dialog::DialogComponent>(), nullptr);
                        const auto updater_state = app.state().try_get<updater::UpdaterState>();
                        ASSERT_NE(updater_state, nullptr);
                        // The updater takes the deployment key from the shipped settings, and
                        // those settings carry no endpoints.
                        EXPECT_EQ(updater_state->settings.pubkey, mirelune::deployment::kUpdaterPubkey);
                        EXPECT_TRUE(updater_state->settings.endpoints.empty());
                        const auto shell_state = app.state().try_get<shell::ShellState>();
                        ASSERT_NE(shell_state, nullptr);
                        // The shipped settings give shell a null slice, and that leaves no open
                        // scope.
                        EXPECT_FALSE(shell_state->open_scope.has_value());
                    });
    EXPECT_TRUE(ready);
}

TEST(PluginRegistration, ListedNameIsReplacedAndTheNewPluginGoesToTheEnd) {
    lumen::AppBuilder builder;
    builder.add_plugin(plain_plugin("shell", "first"));
    builder.add_plugin(plain_plugin("dialog"));
    // Re-adding shell removes the first entry and appends the new one. The order becomes dialog
    // then shell, and the entry that survives carries the script "second".
    builder.add_plugin(plain_plugin("shell", "second"));
    ASSERT_EQ(names_of(builder.plugins()), (std::vector<std::string>{"dialog", "shell"}));
    EXPECT_EQ(builder.plugins().back()->page_script, "second");

    // The registry keeps the same rule: a program plug-in under a core name gives way to the core one.
    builder.add_plugin(plain_plugin("window", "program's"));
    run_until_ready(std::move(builder), test_context(), [](const lumen::ApplicationHandle& app) {
        EXPECT_EQ(app.plugins().names(),
                  (std::vector<std::string>{"dialog", "shell", "path", "event", "window", "webview", "app",
                                            "resources", "image", "menu", "__lumen__"}));
        app.plugins().with_plugin("window", [](lumen::Plugin& plugin) { EXPECT_FALSE(plugin.page_script); });
    });
}

TEST(PluginRegistration, ReservedNamesAreRefused) {
    // Only the exact names core and lumen are refused. Letter case and extra characters count, so
    // Core and lumen_ build, and so do the program's own plug-in names.
    const struct {
        const char* name;
        bool reserved;
    } cases[] = {{"core", true}, {"lumen", true}, {"Core", false}, {"lumen_", false}, {"shell", false},
                 {"dialog", false}, {"updater", false}};
    for (const auto& c : cases) {
        auto built = lumen::PluginBuilder(c.name).try_build();
        // The negation turns "build failed" into a bool, so a case passes only when failure
        // matches reserved.
        EXPECT_EQ(!built, c.reserved) << c.name;
        if (!built) {
            EXPECT_EQ(built.error().name, c.name);
            // A refused build carries the name both as a field and inside its message.
            EXPECT_NE(built.error().message().find(c.name), std::string::npos) << built.error().message();
        }
    }
}

TEST(PluginRegistration, SetUpHookRunsOnceThoughACorePluginIsSetUpTwice) {
    std::map<std::string, json> slices;
    int runs = 0;
    lumen::PluginList core;
    // The recording plug-in is handed over in the core list under the core name path. A run count
    // of one shows its set-up hook ran once.
    core.push_back(std::make_unique<lumen::Plugin>(recording_plugin("path", slices, runs)));
    lumen::AppBuilder builder;
    auto built = lumen::build_application(builder, test_context(), std::move(core));
    ASSERT_TRUE(built) << built.error().diagnostic();
    EXPECT_EQ(runs, 1);
}

TEST(PluginRegistration, EachPluginGetsItsSliceOrNull) {
    std::map<std::string, json> slices;
    int runs = 0;
    lumen::AppBuilder builder;
    for (const char* name : {"dialog", "updater", "shell"}) builder.add_plugin(recording_plugin(name, slices, runs));
    const lumen::PluginSettings shipped = mirelune::context::make_plugin_settings();
    auto built = lumen::build_application(builder, test_context(shipped), {});
    ASSERT_TRUE(built) << built.error().diagnostic();
    EXPECT_EQ(runs, 3);
    // Plug-ins without an entry in the shipped settings get a null slice. The updater gets its
    // shipped entry unchanged, and that entry is an object.
    EXPECT_TRUE(slices.at("dialog").is_null());
    EXPECT_TRUE(slices.at("shell").is_null());
    EXPECT_EQ(slices.at("updater"), shipped.at("updater"));
    EXPECT_TRUE(slices.at("updater").is_object());
}

TEST(PluginRegistration, UnreadableSliceFailsTheBuildWithTheSettingsPathAndTheReason) {
    const struct {
        const char* plugin;
        const char* slice;
        const char* reason;
    } cases[] = {
        {"updater", R"({"endpoints": []})", "missing field `pubkey`"},
        {"updater", R"({"pubkey": "k", "endpoints": ["http://updates.example/latest.json"]})",
         "The configured updater endpoint must use a secure protocol like `https`."},
        {"updater", R"({"pubkey": "k", "endpoints": ["https://a.example", "http://b.example"]})",
         "The configured updater endpoint must use a secure protocol like `https`."},
        {"updater", R"({"pubkey": "k", "windows": {"installMode": "silent"}})",
         "invalid value for `windows.installMode`: unknown variant `silent`, expected one of `basicUi`, `quiet`, "
         "`passive`"},
        {"updater", R"({"pubkey": "k", "endpoints": ["not a url"]})", "invalid value for `endpoints[0]`: "},
        {"updater", R"(null)", "invalid type: null, expected the updater settings map"},
        {"shell", R"({"open": 1})", "invalid type for `open`: integer `1`, expected a boolean or a pattern text"},
        {"shell", R"(["open"])", "invalid type: sequence, expected the shell settings map"},
    };
    // Each case starts from the shipped settings and replaces one slice, so only that slice can
    // make the build fail.
    for (const auto& c : cases) {
        lumen::AppBuilder builder;
        builder.add_plugin(dialog::init_dialog_plugin());
        builder.add_plugin(updater::build_updater_plugin({}));
        builder.add_plugin(shell_plugin());
        lumen::PluginSettings settings = mirelune::context::make_plugin_settings();
        // A "null" text gives a null slice. The updater rejects it, although dialog and shell
        // accept null elsewhere in these tests.
        settings[c.plugin] = json::parse(c.slice);
        auto built = lumen::build_application(builder, test_context(settings), {});
        ASSERT_FALSE(built) << c.slice;
        const lumen::AppError& error = built.error();
        EXPECT_EQ(error.kind, lumen::AppError::Kind::PluginInitialization);
        EXPECT_EQ(error.plugin, c.plugin);
        // Only the prefix and the start of the reason are compared. The endpoints[0] case
        // therefore passes whatever parser message follows its colon.
        const std::string prefix = std::string("error reading the settings at 'plugins.") + c.plugin + "': ";
        EXPECT_EQ(error.message.substr(0, prefix.size()), prefix) << error.message;
        EXPECT_EQ(error.message.substr(prefix.size(), std::string(c.reason).size()), c.reason) << error.message;
    }
}

TEST(PluginRegistration, InsecureEndpointIsAcceptedWhenAllowed) {
    // The flag is accepted under both the camel-case and the kebab-case spelling, and each
    // spelling is built separately.
    for (const char* key : {"dangerousInsecureTransportProtocol", "dangerous-insecure-transport-protocol"}) {
        lumen::PluginSettings settings;
        settings["updater"] = {{"pubkey", "k"}, {"endpoints", {"http://updates.example/"}}, {key, true}};
        lumen::AppBuilder builder;
        builder.add_plugin(updater::build_updater_plugin({}));
        auto built = lumen::build_application(builder, test_context(settings), {});
        ASSERT_TRUE(built) << key << ": " << built.error().diagnostic();
        // get is used rather than try_get because the build has just succeeded with the updater
        // added, so its state is expected to exist.
        const auto state = lumen::ApplicationHandle(*built).state().get<updater::UpdaterState>();
        ASSERT_EQ(state->settings.endpoints.size(), 1u) << key;
        // The endpoint keeps its http scheme, which shows the insecure protocol was accepted
        // rather than rewritten.
        EXPECT_EQ(state->settings.endpoints[0].scheme, "http");
        // The updater's state holds a handle on the application, as the exit sequence releases it.
        (*built)->state.clear();
    }
}

// A failing set-up hook stops the build. The diagnostic pairs the plug-in's name with the reason
// text returned by the hook, unchanged.
TEST(PluginRegistration, FailingSetUpHookNamesThePluginWithItsOwnReason) {
    lumen::PluginBuilder failing("dialog");
    failing.set_setup_hook([](lumen::ApplicationHandle&, const json&) -> base::Status<lumen::PluginSetupError> {
        return base::err(lumen::PluginSetupError{false, "no dialogs today"});
    });
    lumen::AppBuilder builder;
    builder.add_plugin(std::move(failing).try_build().value());
    auto built = lumen::build_application(builder, test_context(), {});
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error().diagnostic(), R"(PluginInitialization("dialog", "no dialogs today"))");
}

}  // namespace
}  // namespace plugins
