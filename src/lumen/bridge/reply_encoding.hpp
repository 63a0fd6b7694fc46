// How an answer travels back on each road: as the command scheme's HTTP response, or as
// a script that runs the page's callback.
#pragma once

#include "lumen/bridge/command_request.hpp"
#include "lumen/bridge/command_response.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumen {

struct SchemeResponse {
    int status_code = 200;
    std::string content_type;
    CommandHeaders headers;
    std::string body;
};

// The answer for the page at `origin`: the reply-status header, a JSON body, and the
// headers that let that origin read both.
SchemeResponse scheme_reply_response(std::string_view origin, const CommandResponse& response);

// The empty response of a dropped request: no reply status, so the page's transport calls
// no callback. Readable by `origin` when there is one.
SchemeResponse scheme_drop_response(std::optional<std::string_view> origin);

// `window.__LUMEN_INTERNALS__.runCallback(<id>, <value>)`.
std::string run_callback_script(std::uint32_t callback, const nlohmann::json& value);
// The same with the value's JSON text.
std::string run_callback_script_with(std::uint32_t callback, std::string_view value_text);

// The script that delivers `response` on the message road.
std::string message_reply_script(const CommandResponse& response);

}  // namespace lumen
