#include "lumen/bridge/command_reply.hpp"

#include "lumen/bridge/json_text.hpp"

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

void resolve_command_in_order(const CommandReplier& replier, const nlohmann::ordered_json& value,
                              std::source_location where) {
    CommandResponse response;
    response.status = ReplyStatus::Ok;
    response.callback = replier.callback;
    response.value_text = json_text(value);
    response.value = nlohmann::json::parse(*response.value_text);
    replier.responder->respond(std::move(response), where);
}

}  // namespace lumen
