// A page command request as read from either road, before anything is checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumen {

using CommandBytes = std::vector<std::uint8_t>;

// The arguments: a JSON value, or raw bytes when the page sent a byte buffer or array.
using CommandPayload = std::variant<nlohmann::json, CommandBytes>;

struct CommandHeader {
    std::string name;
    std::string value;
    friend bool operator==(const CommandHeader&, const CommandHeader&) = default;
};
using CommandHeaders = std::vector<CommandHeader>;

// Header names compare without regard to ASCII case.
bool header_named(const CommandHeader& header, std::string_view name);

// The value of the first header called `name`.
const std::string* find_header(const CommandHeaders& headers, std::string_view name);

// Why a request, or a part of it, could not be read.
struct RequestFault {
    std::string reason;
};

// The fault of arguments that the JSON reader refuses, on either road.
RequestFault arguments_not_json();

// The fault of a request body, or an envelope, above the size limit; `what` names it.
RequestFault request_too_large(std::string_view what);

// The error text that answers a request that could not be read.
std::string unreadable_request_text(const RequestFault& fault);

struct CommandRequest {
    std::string name;  // as the page sent it
    CommandPayload payload;
    CommandHeaders headers;  // without the key header
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    std::string key;  // as presented
    // Set when the key and the error id were read but the command itself was not: the
    // request is then answered with this fault once its key passes, and reaches no handler.
    std::optional<RequestFault> unreadable;
};

}  // namespace lumen
