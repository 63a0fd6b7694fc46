// Reading a command envelope: the JSON text that the page posts through the web view's
// message channel once the POST road has failed.
#pragma once

#include "lumen/bridge/command_request.hpp"
#include "base/result.hpp"

#include <string_view>

namespace lumen {

// An object with "cmd" (text), "callback" and "error" (unsigned 32-bit numbers),
// "payload" (any JSON value), optional "options", and the key member (text; a request
// without it presents an empty key). The request has no headers.
// No object may hold a key twice. Fails when no key or error id can be read, or when either
// repeats; a fault in any other part, including a member that the JSON reader refuses or a
// repeated key, is kept in `unreadable` so that it can be answered.
base::Result<CommandRequest, RequestFault> read_command_envelope(std::string_view text);

}  // namespace lumen
