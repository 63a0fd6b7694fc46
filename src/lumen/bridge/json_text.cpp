#include "lumen/bridge/json_text.hpp"

#include "lumen/bridge/command_response.hpp"

namespace lumen {

std::string json_text(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string json_text(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string response_value_text(const CommandResponse& response) {
    return response.value_text ? *response.value_text : json_text(response.value);
}

}  // namespace lumen
