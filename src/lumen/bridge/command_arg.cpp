#include "lumen/bridge/command_arg.hpp"

#include "lumen/bridge/json_value_description.hpp"

#include <variant>

namespace lumen {

namespace {

CommandError invalid_args(const CommandArgRequest& request, std::string_view reason) {
    std::string text = "invalid args `";
    text += request.key;
    text += "` for command `";
    text += request.command;
    text += "`: ";
    text += reason;
    return CommandError::text(std::move(text));
}

std::string bytes_payload_reason(const CommandArgRequest& request) {
    std::string reason = "command ";
    reason += request.command;
    reason += " expected a value for key ";
    reason += request.key;
    reason += " but the IPC call used a bytes payload";
    return reason;
}

std::string missing_key_reason(const CommandArgRequest& request) {
    std::string reason = "command ";
    reason += request.command;
    reason += " missing required key ";
    reason += request.key;
    return reason;
}

}  // namespace

base::Result<std::string, CommandError> read_command_arg(const CommandArgRequest& request) {
    const auto* json = std::get_if<nlohmann::json>(&request.message.payload);
    if (json == nullptr) return base::err(invalid_args(request, bytes_payload_reason(request)));
    if (json->is_object()) {
        const auto member = json->find(request.key);
        if (member != json->end()) {
            if (member->is_string()) return member->get<std::string>();
            return base::err(invalid_args(request, invalid_type_reason(*member, "a borrowed string")));
        }
    }
    return base::err(invalid_args(request, missing_key_reason(request)));
}

}  // namespace lumen
