// The one answer to a page command, as the responder hands it to its road.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace lumen {

enum class ReplyStatus { Ok, Error };

struct CommandResponse {
    ReplyStatus status = ReplyStatus::Ok;
    std::uint32_t callback = 0;  // the id the page waits under for this status
    nlohmann::json value;
    // The value's JSON text, when the command fixed the order of its object members (a
    // plain value keeps them in key order).
    std::optional<std::string> value_text = std::nullopt;
};

// The JSON text the page receives for the response's value.
std::string response_value_text(const CommandResponse& response);

// The reply-status header's value: "ok" or "error".
inline const char* reply_status_text(ReplyStatus status) { return status == ReplyStatus::Ok ? "ok" : "error"; }

}  // namespace lumen
