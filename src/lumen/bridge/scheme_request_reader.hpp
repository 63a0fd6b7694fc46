// Reading a command request that arrived as an HTTP request on the command scheme.
#pragma once

#include "lumen/bridge/command_request.hpp"
#include "base/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumen {

struct SchemeRequestParts {
    std::string_view method;
    std::string_view uri;
    CommandHeaders headers;
    CommandBytes body;
    bool body_too_large = false;  // the body passed kMaxRequestBytes and was left unread
};

// The key header is moved out of the headers into `key` first (a request without one
// presents an empty key). The rest must be a POST to the command address whose headers
// carry the two callback ids and a content type the transport sends, and a body within the
// size limit; when it is not, the request says why in `unreadable`.
CommandRequest read_scheme_request(SchemeRequestParts parts);

// The command name of a command address: the percent-decoded rest after its base.
base::Result<std::string, RequestFault> read_command_name(std::string_view uri);

// A callback id written as a decimal unsigned 32-bit number without sign or padding.
std::optional<std::uint32_t> read_callback_id(std::string_view text);

// A JSON body, or the bytes themselves for a byte payload.
base::Result<CommandPayload, RequestFault> read_command_payload(std::string_view content_type, CommandBytes body);

}  // namespace lumen
