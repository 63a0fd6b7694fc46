// Reading fields of JSON objects with error texts that name the field.
#pragma once

#include "base/result.hpp"

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace updater {

// The value as an error text shows it: "integer `5`", "string \"x\"", "null", "a sequence".
std::string describe_json_value(const nlohmann::json& value);

// "invalid type for `path`: integer `5`, expected a string"; without a path,
// "invalid type: integer `5`, expected a string".
std::string invalid_type_text(std::string_view path, const nlohmann::json& value, std::string_view expected);

// `parent` and `name` joined with a dot, or `name` alone at the top.
std::string field_path(std::string_view parent, std::string_view name);

// The member named `name` or, failing that, `alias` (when given); null when neither is
// there. Both present is a duplicate field. `object` must be a JSON object.
base::Result<const nlohmann::json*, std::string> find_field(const nlohmann::json& object, std::string_view parent,
                                                               std::string_view name, std::string_view alias = {});

base::Result<std::string, std::string> read_string(const nlohmann::json& value, std::string_view path);

// A member that is absent or JSON null counts as not given.
bool is_absent(const nlohmann::json* member);

}  // namespace updater
