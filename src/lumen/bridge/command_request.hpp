// A page command request as read from either road, before anything is checked.
#pragma once

#include <cstdint>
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

struct CommandRequest {
    std::string name;  // as the page sent it
    CommandPayload payload;
    CommandHeaders headers;  // without the key header
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    std::string key;  // as presented
};

// Why a request could not be read; it is then dropped without an answer.
struct RequestFault {
    std::string reason;
};

}  // namespace lumen
