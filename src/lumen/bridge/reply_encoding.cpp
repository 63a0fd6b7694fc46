#include "lumen/bridge/reply_encoding.hpp"

#include "lumen/bridge/command_protocol.hpp"
#include "lumen/bridge/json_text.hpp"

namespace lumen {

namespace {

void allow_origin(CommandHeaders& headers, std::string_view origin) {
    headers.push_back({"Access-Control-Allow-Origin", std::string(origin)});
    headers.push_back({"Access-Control-Expose-Headers", std::string(kReplyStatusHeader)});
}

}  // namespace

SchemeResponse scheme_reply_response(std::string_view origin, const CommandResponse& response) {
    SchemeResponse out;
    out.content_type = std::string(kJsonContentType);
    allow_origin(out.headers, origin);
    out.headers.push_back({std::string(kReplyStatusHeader), reply_status_text(response.status)});
    out.body = response_value_text(response);
    return out;
}

SchemeResponse scheme_drop_response(std::optional<std::string_view> origin) {
    SchemeResponse out;
    out.content_type = "text/plain";
    if (origin) allow_origin(out.headers, *origin);
    return out;
}

std::string run_callback_script(std::uint32_t callback, const nlohmann::json& value) {
    return run_callback_script_with(callback, json_text(value));
}

std::string run_callback_script_with(std::uint32_t callback, std::string_view value_text) {
    std::string script = "window.";
    script += kPageObjectName;
    script += ".runCallback(";
    script += std::to_string(callback);
    script += ", ";
    script += value_text;
    script += ");";
    return script;
}

std::string message_reply_script(const CommandResponse& response) {
    return run_callback_script_with(response.callback, response_value_text(response));
}

}  // namespace lumen
