// Reading the arguments of a plug-in command, with the bridge's error texts.
#pragma once

#include "lumen/bridge/command_arg.hpp"
#include "lumen/bridge/command_invocation.hpp"
#include "lumen/bridge/command_reply.hpp"
#include "base/result.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace plugins {

// A plug-in command's arguments, read by name.
class CommandArgs {
public:
    CommandArgs(std::string_view plugin, const lumen::CommandInvocation& invocation)
        : plugin_(plugin), invocation_(invocation) {}

    // A required text member.
    base::Result<std::string, lumen::CommandError> text(std::string_view key) const;
    // A text member that may be absent or null.
    base::Result<std::optional<std::string>, lumen::CommandError> optional_text(std::string_view key) const;

private:
    lumen::CommandArgRequest request(std::string_view key) const;
    std::string_view plugin_;
    const lumen::CommandInvocation& invocation_;
};

// The answer of a command whose plug-in has not been set up.
lumen::CommandError plugin_not_set_up(std::string_view plugin);

}  // namespace plugins
