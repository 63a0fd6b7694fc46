// Reading one named text argument of a page command.
#pragma once

#include "lumen/acl/command_grant.hpp"
#include "lumen/bridge/command_invocation.hpp"
#include "lumen/bridge/command_reply.hpp"
#include "base/result.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace lumen {

struct CommandArgRequest {
    std::string_view command;  // "greet"
    std::string_view key;      // the argument's name, "name"
    const CommandMessage& message;
    const std::optional<acl::GrantList>& grants;
    std::optional<std::string_view> plugin;  // unset for the application's own commands
};

// The text of member `key` of a JSON object payload. Fails, as "invalid args `<key>` for
// command `<command>`: <reason>", when the payload is bytes, when the member is not a JSON
// string (the JSON reader's invalid-type reason), or when it is missing or the payload is
// not an object.
base::Result<std::string, CommandError> read_command_arg(const CommandArgRequest& request);

// "invalid args `<key>` for command `<command>`: <reason>".
CommandError invalid_args_error(std::string_view command, std::string_view key, std::string_view reason);
// "command <command> expected a value for key <key> but the IPC call used a bytes payload".
std::string bytes_payload_reason(std::string_view command, std::string_view key);
// "command <command> missing required key <key>".
std::string missing_key_reason(std::string_view command, std::string_view key);

}  // namespace lumen
