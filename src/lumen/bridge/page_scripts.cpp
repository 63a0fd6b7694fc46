#include "lumen/bridge/page_scripts.hpp"

#include "lumen/bridge/command_protocol.hpp"
#include "lumen/bridge/script_template.hpp"
#include "lumen/js/bridge_invoke.js.hpp"
#include "lumen/js/event_support.js.hpp"
#include "lumen/js/global_page_api.js.hpp"
#include "lumen/js/message_shim.js.hpp"
#include "lumen/js/page_labels.js.hpp"
#include "lumen/js/page_api/image.js.hpp"
#include "lumen/js/page_api/menu.js.hpp"
#include "lumen/js/page_object.js.hpp"

namespace lumen {

std::string in_own_scope(std::string_view script) {
    std::string scoped = "(function () {\n\"use strict\";\n";
    scoped += script;
    scoped += "\n})();\n";
    return scoped;
}

std::vector<std::string> assemble_page_scripts(const PageScriptParts& parts) {
    std::vector<std::string> scripts;
    scripts.push_back(render_script(js::kMessageShimScript, {{"channel", kMessageChannelName}}));
    scripts.emplace_back(js::kPageObjectScript);
    scripts.push_back(parts.transport.text());
    scripts.push_back(render_script(
        js::kPageLabelsScript, {{"labels", {{"window", parts.window_label}, {"pageView", parts.page_view_label}}}}));
    scripts.emplace_back(js::kBridgeInvokeScript);
    scripts.emplace_back(js::kEventSupportScript);
    if (parts.global_page_api) {
        scripts.emplace_back(js::kGlobalPageApiScript);
        scripts.emplace_back(js::kPageApiImageScript);
        scripts.emplace_back(js::kPageApiMenuScript);
    }
    for (const std::string& script : parts.plugin_scripts) scripts.push_back(in_own_scope(script));
    for (const std::string& script : parts.global_api_scripts) scripts.push_back(script);
    return scripts;
}

}  // namespace lumen
