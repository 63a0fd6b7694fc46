#include "app/command_handler.hpp"

#include "lumen/bridge/command_arg.hpp"
#include "lumen/bridge/command_reply.hpp"

#include <utility>

namespace mirelune {

std::string greeting(std::string_view name) {
    std::string text = "Hello, ";
    text += name;
    text += kGreetingClosing;
    return text;
}

bool app_command_handler(lumen::CommandInvocation& invocation) {
    if (invocation.message.name != kGreetCommand) return false;
    const lumen::CommandMessage message = std::move(invocation.message);
    const lumen::CommandReplier replier = std::move(invocation.replier);
    const std::optional<lumen::acl::GrantList> grants = std::move(invocation.grants);

    auto name = lumen::read_command_arg({kGreetCommand, "name", message, grants, std::nullopt});
    if (name) {
        lumen::resolve_command(replier, greeting(*name));
    } else {
        lumen::send_command_reply(replier, base::err(std::move(name).error()));
    }
    return true;
}

}  // namespace mirelune
