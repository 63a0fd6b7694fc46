#include "lumen/bridge/command_arg.hpp"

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

}  // namespace lumen
