// JSON text of a value for the page: compact, with ill-formed UTF-8 replaced by U+FFFD.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace lumen {

std::string json_text(const nlohmann::json& value);
std::string json_text(const nlohmann::ordered_json& value);

}  // namespace lumen
