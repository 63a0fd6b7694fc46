// What a command handler receives: the message, the replier and the grants that allowed it;
// and the handler's type.
#pragma once

#include "lumen/acl/command_grant.hpp"
#include "lumen/bridge/command_request.hpp"
#include "lumen/bridge/command_responder.hpp"
#include "lumen/bridge/page_view.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumen {

struct CommandMessage {
    std::shared_ptr<PageView> page_view;
    std::string name;  // for a plug-in, the command after "plugin:<plug-in>|"
    CommandPayload payload;
    CommandHeaders headers;
};

// How to answer the page: copies share the one-shot responder.
struct CommandReplier {
    std::shared_ptr<PageView> page_view;
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    std::string name;
    std::shared_ptr<CommandResponder> responder;
};

struct CommandInvocation {
    CommandMessage message;
    CommandReplier replier;
    std::optional<acl::GrantList> grants;  // unset when no grant applied
};

// Takes a page command; returns whether it took it (it has then answered the page).
using CommandHandler = std::function<bool(CommandInvocation&)>;

}  // namespace lumen
