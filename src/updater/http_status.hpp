// HTTP status codes as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace updater {

// The standard reason phrase of a registered status code.
std::optional<std::string_view> reason_phrase(int code);

// The three-digit code, a space and the reason phrase, or "<unknown status code>"
// for a code without one: "404 Not Found", "599 <unknown status code>".
std::string status_text(int code);

}  // namespace updater
