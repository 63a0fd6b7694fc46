#include "app/command_handler.hpp"

#include "lumen/bridge/command_args.hpp"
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
    auto name = lumen::CommandArgs(invocation).text("name");
    const lumen::CommandReplier replier = std::move(invocation.replier);
    if (name) {
        lumen::resolve_command(replier, greeting(*name));
    } else {
        lumen::send_command_reply(replier, base::err(std::move(name).error()));
    }
    return true;
}

}  // namespace mirelune
