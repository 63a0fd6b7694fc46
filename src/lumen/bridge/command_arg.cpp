#include "lumen/bridge/command_arg.hpp"

#include "lumen/bridge/json_value_description.hpp"

#include <variant>

namespace lumen {

CommandError invalid_args_error(std::string_view command, std::string_view key, std::string_view reason) {
    std::string text = "invalid args `";
    text += key;
    text += "` for command `";
    text += command;
    text += "`: ";
    text += reason;
    return CommandError::text(std::move(text));
}

std::string bytes_payload_reason(std::string_view command, std::string_view key) {
    std::string reason = "command ";
    reason += command;
    reason += " expected a value for key ";
    reason += key;
    reason += " but the IPC call used a bytes payload";
    return reason;
}

std::string missing_key_reason(std::string_view command, std::string_view key) {
    std::string reason = "command ";
    reason += command;
    reason += " missing required key ";
    reason += key;
    return reason;
}

base::Result<std::string, CommandError> read_command_arg(const CommandArgRequest& request) {
    const auto* json = std::get_if<nlohmann::json>(&request.message.payload);
    if (json == nullptr) {
        return base::err(
            invalid_args_error(request.command, request.key, bytes_payload_reason(request.command, request.key)));
    }
    if (json->is_object()) {
        const auto member = json->find(request.key);
        if (member != json->end()) {
            if (member->is_string()) return member->get<std::string>();
            return base::err(invalid_args_error(request.command, request.key,
                                                invalid_type_reason(*member, "a borrowed string")));
        }
    }
    return base::err(
        invalid_args_error(request.command, request.key, missing_key_reason(request.command, request.key)));
}

}  // namespace lumen
