// The window shell's handling of one page command request, whatever road it came by.
#pragma once

#include "lumen/acl/command_authority.hpp"
#include "lumen/acl/origin_classifier.hpp"
#include "lumen/bridge/command_invocation.hpp"
#include "lumen/bridge/command_key.hpp"
#include "lumen/bridge/page_command_arrival.hpp"

#include <functional>
#include <optional>
#include <string_view>

namespace lumen {

// The command handler of the plug-in of that name, unset when none is registered.
using PluginHandlerLookup = std::function<std::optional<CommandHandler>(std::string_view plugin)>;

// Where page commands go.
struct PageCommandRoutes {
    const CommandKey& key;
    acl::CommandAuthority& authority;
    const acl::OriginClassifier& classifier;
    const PluginHandlerLookup& plugin_handler;
    const CommandHandler& app_handler;
};

// Key check; a request from another origin than the top document's is then answered
// "Command <name> not allowed from <origin>, which is not the top document's origin", and
// one that could not be read whole "Invalid command request: <reason>"; then the access
// decision, then "plugin:<plug-in>|<command>" to that plug-in and every other name to the
// application's handler. A command no handler takes is answered "Command <name> not found",
// <name> being the command after the bar for a plug-in command.
DispatchOutcome dispatch_page_command(const PageCommandRoutes& routes, PageCommandArrival arrival);

}  // namespace lumen
