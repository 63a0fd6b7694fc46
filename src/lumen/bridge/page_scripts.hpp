// The scripts a page view injects into the top frame of every page, in their fixed order.
#pragma once

#include "lumen/bridge/command_transport_script.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace lumen {

struct PageScriptParts {
    const CommandTransportScript& transport;
    std::string_view window_label;
    std::string_view page_view_label;
    bool global_page_api = false;              // whether pages get the global page-API object
    std::vector<std::string> plugin_scripts;   // each plug-in's page script, in registry order
    std::vector<std::string> global_api_scripts;  // the plug-ins' global page-API scripts
};

// The message shim, the page object, the transport, the labels, the core scripts (the
// bridge's invoke, event support, the global page-API object and its modules when switched on), each
// plug-in's script in a function scope of its own in strict mode, then the plug-ins'
// global page-API scripts.
std::vector<std::string> assemble_page_scripts(const PageScriptParts& parts);

// `script` inside a strict-mode function scope of its own.
std::string in_own_scope(std::string_view script);

}  // namespace lumen
