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

}  // namespace lumen
