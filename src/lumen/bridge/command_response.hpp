// The one answer to a page command, as the responder hands it to its road.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace lumen {

enum class ReplyStatus { Ok, Error };

struct CommandResponse {
    ReplyStatus status = ReplyStatus::Ok;
    std::uint32_t callback = 0;  // the id the page waits under for this status
    nlohmann::json value;
};

// The reply-status header's value: "ok" or "error".
inline const char* reply_status_text(ReplyStatus status) { return status == ReplyStatus::Ok ? "ok" : "error"; }

}  // namespace lumen
