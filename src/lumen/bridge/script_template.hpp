// Filling the placeholders of an embedded page script: each `{{name}}` becomes the JSON
// literal of the value given for it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lumen {

struct ScriptValue {
    std::string_view name;
    nlohmann::json value;
};

// A placeholder without a value is a fatal error: the scripts are fixed at build time.
std::string render_script(std::string_view script, std::initializer_list<ScriptValue> values);

}  // namespace lumen
