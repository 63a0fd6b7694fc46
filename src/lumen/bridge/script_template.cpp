#include "lumen/bridge/script_template.hpp"

#include "lumen/bridge/json_text.hpp"
#include "support/fatal.hpp"

#include <algorithm>

namespace lumen {

namespace {

bool is_placeholder_name(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
}

}  // namespace

std::string render_script(std::string_view script, std::initializer_list<ScriptValue> values) {
    std::string out;
    out.reserve(script.size());
    std::size_t at = 0;
    while (true) {
        const std::size_t open = script.find("{{", at);
        const std::size_t close = open == std::string_view::npos ? open : script.find("}}", open + 2);
        if (close == std::string_view::npos) break;
        const std::string_view name = script.substr(open + 2, close - open - 2);
        if (!is_placeholder_name(name)) {
            out.append(script.substr(at, open + 2 - at));
            at = open + 2;
            continue;
        }
        const auto value = std::find_if(values.begin(), values.end(),
                                        [name](const ScriptValue& candidate) { return candidate.name == name; });
        if (value == values.end()) support::fatal("page script placeholder without a value: " + std::string(name));
        out.append(script.substr(at, open - at));
        out += json_text(value->value);
        at = close + 2;
    }
    out.append(script.substr(at));
    return out;
}

}  // namespace lumen
