// How the JSON reader names a value it did not expect, in its invalid-type reasons:
// "null", "boolean `true`", "integer `5`", "floating point `1.5`", "string \"x\"",
// "sequence", "map".
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace lumen {

std::string describe_json_value(const nlohmann::json& value);

// "invalid type: <description of found>, expected <expected>".
std::string invalid_type_reason(const nlohmann::json& found, std::string_view expected);

}  // namespace lumen
