#include "lumen/bridge/command_reply.hpp"

namespace lumen {

void send_command_reply(const CommandReplier& replier, CommandOutcome outcome, std::source_location where) {
    CommandResponse response;
    if (outcome) {
        response.status = ReplyStatus::Ok;
        response.callback = replier.callback;
        response.value = std::move(outcome).value();
    } else {
        response.status = ReplyStatus::Error;
        response.callback = replier.error;
        response.value = std::move(outcome).error().value;
    }
    replier.responder->respond(std::move(response), where);
}

}  // namespace lumen
