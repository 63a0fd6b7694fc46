// The texts of a page command's argument errors.
#pragma once

#include "lumen/bridge/command_reply.hpp"

#include <string>
#include <string_view>

namespace lumen {

// "invalid args `<key>` for command `<command>`: <reason>".
CommandError invalid_args_error(std::string_view command, std::string_view key, std::string_view reason);
// "command <command> expected a value for key <key> but the IPC call used a bytes payload".
std::string bytes_payload_reason(std::string_view command, std::string_view key);
// "command <command> missing required key <key>".
std::string missing_key_reason(std::string_view command, std::string_view key);

}  // namespace lumen
