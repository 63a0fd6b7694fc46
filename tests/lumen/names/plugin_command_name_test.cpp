// The grammar of plug-in command names, on the granted key and on the look-alikes the
// grant check must not take for it.
#include "lumen/names/plugin_command_name.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace {

TEST(PluginCommandName, SplitsThePluginAndTheCommandBetweenTheBars) {
    struct Case {
        const char* name;
        std::optional<std::pair<std::string, std::string>> parts;  // unset: not a plug-in command
    };
    for (const Case& c : {
             Case{"plugin:shell|open", std::pair{"shell", "open"}},
             // Look-alikes of that key: a capital letter, the bare prefix, a second bar.
             Case{"plugin:Shell|open", std::pair{"Shell", "open"}},
             Case{"plugin:", std::pair{"", ""}},
             Case{"plugin:shell|open|more", std::pair{"shell", "open"}},
             Case{"plugin:shell", std::pair{"shell", ""}},
             Case{"plugin:|open", std::pair{"", "open"}},
             // Names outside the grammar go to the application's handler.
             Case{"greet", std::nullopt},
             Case{"Plugin:shell|open", std::nullopt},
             Case{"plugin", std::nullopt},
             Case{"", std::nullopt},
         }) {
        EXPECT_EQ(lumen::is_plugin_command(c.name), c.parts.has_value()) << c.name;
        const auto split = lumen::split_plugin_command(c.name);
        ASSERT_EQ(split.has_value(), c.parts.has_value()) << c.name;
        if (!split) continue;
        EXPECT_EQ(split->plugin, c.parts->first) << c.name;
        EXPECT_EQ(split->command, c.parts->second) << c.name;
    }
}

TEST(PluginCommandName, ComposesTheNameThePageSends) {
    EXPECT_EQ(lumen::plugin_command_name("shell", "open"), "plugin:shell|open");
    EXPECT_EQ(lumen::plugin_command_name("updater", "download_and_install"), "plugin:updater|download_and_install");
    // The look-alikes read back to parts whose name is the key, not the look-alike itself.
    const auto extended = lumen::split_plugin_command("plugin:shell|open|more");
    ASSERT_TRUE(extended);
    EXPECT_EQ(lumen::plugin_command_name(extended->plugin, extended->command), "plugin:shell|open");
}

}  // namespace
