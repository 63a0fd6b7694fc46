/*
 * Checks the list of scripts a page view receives. assemble_page_scripts returns them in a fixed
 * order, includes the global page API object and its module scripts only when global_page_api is
 * set, and wraps each plugin script in a strict-mode function. CommandTransportScript must fill
 * its template with the key and the protocol's address, header and member names. render_script
 * must substitute {{name}} placeholders with JSON literals and end the process when a placeholder
 * has no value.
 */
#include "lumen/bridge/page_scripts.hpp"

#include "lumen/bridge/script_template.hpp"
#include "lumen/js/page_api_modules.hpp"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

// Draws a fresh key and unwraps it with value(); its text ends up inside the transport script.
lumen::CommandKey draw_key() { return std::move(lumen::CommandKey::draw()).value(); }

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST(PageScripts, ComeInTheirFixedOrder) {
    const lumen::CommandKey key = draw_key();
    const lumen::CommandTransportScript transport(key);
    const auto scripts = lumen::assemble_page_scripts(lumen::PageScriptParts{
        .transport = transport,
        .window_label = "main",
        .page_view_label = "view",
        .global_page_api = true,
        .plugin_scripts = {"window.first = 1;", "window.second = 2;"},
        .global_api_scripts = {"window.api = 3;"},
    });
    const std::size_t modules = lumen::js::kPageApiModuleScripts.size();
    // The count is ten fixed entries plus one per module. Seven come before the modules (indices 0
    // to 6): relay, internals, transport, labels, invoke, event listen and the __LUMEN__ object.
    // Three follow them: the two plugin scripts and the one global API script.
    ASSERT_EQ(scripts.size(), 10u + modules);
    EXPECT_TRUE(contains(scripts[0], "Object.defineProperty(window, \"ipc\""));
    EXPECT_TRUE(contains(scripts[0], "const relayEvent = \"lumen-ipc-message\";"));
    EXPECT_TRUE(contains(scripts[1], "\"__LUMEN_INTERNALS__\""));
    // The transport script is included verbatim, not rendered again.
    EXPECT_EQ(scripts[2], transport.text());
    // The labels appear as pageView then window, the reverse of their field order in
    // PageScriptParts.
    EXPECT_TRUE(contains(scripts[3], R"(const labels = {"pageView":"view","window":"main"};)"));
    EXPECT_TRUE(contains(scripts[4], "__LUMEN_INVOKE__"));
    EXPECT_TRUE(contains(scripts[5], "plugin:event|listen"));
    EXPECT_TRUE(contains(scripts[6], "\"__LUMEN__\""));
    // Then each module adds its property to the global object.
    std::set<std::string> defined;
    // The property name is the text between the defineProperty prefix and the next double quote.
    // For example, a script holding Object.defineProperty(window.__LUMEN__, "tray" yields tray.
    for (std::size_t i = 7; i < 7 + modules; ++i) {
        const std::string prefix = "Object.defineProperty(window.__LUMEN__, \"";
        const auto at = scripts[i].find(prefix);
        ASSERT_NE(at, std::string::npos) << scripts[i];
        defined.insert(scripts[i].substr(at + prefix.size(), scripts[i].find('"', at + prefix.size()) - at - prefix.size()));
    }
    // Every listed module must be defined; the check does not reject additional names.
    for (const char* module : {"app", "core", "dpi", "event", "image", "menu", "mocks", "path", "tray", "webview",
                               "webviewWindow", "window"}) {
        EXPECT_TRUE(defined.contains(module)) << module;
    }
    // Each plugin script gets its own strict-mode function expression, while the global API script
    // two lines below goes in unwrapped.
    EXPECT_EQ(scripts[7 + modules], "(function () {\n\"use strict\";\nwindow.first = 1;\n})();\n");
    EXPECT_EQ(scripts[8 + modules], "(function () {\n\"use strict\";\nwindow.second = 2;\n})();\n");
    EXPECT_EQ(scripts[9 + modules], "window.api = 3;");
}

TEST(PageScripts, LeaveOutTheGlobalPageApiObjectWhenItIsOff) {
    const lumen::CommandTransportScript transport(draw_key());
    const auto scripts = lumen::assemble_page_scripts(lumen::PageScriptParts{.transport = transport,
                                                                             .window_label = "main",
                                                                             .page_view_label = "main",
                                                                             .global_page_api = false,
                                                                             .plugin_scripts = {},
                                                                             .global_api_scripts = {}});
    // With the API off and no plugin or API scripts, six remain: the seven fixed scripts minus the
    // __LUMEN__ object, and no module scripts.
    ASSERT_EQ(scripts.size(), 6u);
    for (const std::string& script : scripts) {
        EXPECT_FALSE(contains(script, "\"__LUMEN__\""));
        EXPECT_FALSE(contains(script, "window.__LUMEN__,"));  // the modules on the global object
    }
}

TEST(CommandTransportScript, CarriesTheKeyAndTheProtocolsNames) {
    const lumen::CommandKey key = draw_key();
    const lumen::CommandTransportScript script(key);
    const std::string& text = script.text();
    // The key is embedded as a JavaScript string literal assigned to key.
    EXPECT_TRUE(contains(text, "const key = \"" + key.text() + "\";"));
    EXPECT_TRUE(contains(text, "const addressBase = \"ipc://localhost/\";"));
    EXPECT_TRUE(contains(text, R"("callback":"Lumen-Callback")"));
    EXPECT_TRUE(contains(text, R"("key":"Lumen-Invoke-Key")"));
    EXPECT_TRUE(contains(text, R"("replyStatus":"Lumen-Reply-Status")"));
    EXPECT_TRUE(contains(text, "const keyMember = \"__LUMEN_INVOKE_KEY__\";"));
    EXPECT_TRUE(contains(text, "customProtocolIpcBlocked: true"));
    // Every placeholder was filled (the key's own alphabet holds braces, so it is left out).
    std::string rest = text;
    // Only the first occurrence of the key is erased, so a second copy of the key could still
    // contain {{ and fail the check.
    rest.erase(rest.find(key.text()), key.text().size());
    EXPECT_FALSE(contains(rest, "{{"));
}

TEST(ScriptTemplate, FillsPlaceholdersWithJsonLiterals) {
    // Every occurrence of a placeholder is replaced, and each value is written as JSON: the string
    // gets quotes and an escaped quote, and {1, true} becomes [1,true]. Text that is not exactly
    // {{name}} (a colon, inner spaces, an unclosed {{) passes through unchanged, even with an
    // empty value map.
    EXPECT_EQ(lumen::render_script("a = {{name}}; b = {{name}}; c = {{other}};",
                                   {{"name", "x\"</script>"}, {"other", {1, true}}}),
              R"(a = "x\"</script>"; b = "x\"</script>"; c = [1,true];)");
    // Braces of the script itself are left alone.
    EXPECT_EQ(lumen::render_script("f({{a: 1}}); g({{ x }}); {{", {}), "f({{a: 1}}); g({{ x }}); {{");
}

TEST(ScriptTemplate, APlaceholderWithoutAValueIsFatal) {
    // A missing placeholder ends the process with exit code 101 and a message naming it; a value
    // given for another name does not help.
    EXPECT_EXIT(lumen::render_script("x = {{missing}};", {{"other", 1}}), ::testing::ExitedWithCode(101),
                "page script placeholder without a value: missing");
}

}  // namespace
