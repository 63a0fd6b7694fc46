#include "lumen/bridge/json_value_description.hpp"

#include <charconv>
#include <cstdio>

namespace lumen {

namespace {

std::string in_backticks(std::string_view word, std::string_view text) {
    std::string out(word);
    out += " `";
    out += text;
    out += '`';
    return out;
}

// The shortest text that reads back as the same number, without an exponent, and with a
// decimal point: 1.5, 100000000000000000000.0, 0.0000001.
std::string floating_point_text(double number) {
    char buffer[512];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    std::string text(buffer, written.ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

// The text between double quotes with quotes, backslashes and control characters escaped.
std::string quoted_string(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char escaped[12];
                    std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace

std::string describe_json_value(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return in_backticks("boolean", value.get<bool>() ? "true" : "false");
        case nlohmann::json::value_t::number_integer:
            return in_backticks("integer", std::to_string(value.get<std::int64_t>()));
        case nlohmann::json::value_t::number_unsigned:
            return in_backticks("integer", std::to_string(value.get<std::uint64_t>()));
        case nlohmann::json::value_t::number_float:
            return in_backticks("floating point", floating_point_text(value.get<double>()));
        case nlohmann::json::value_t::string: return "string " + quoted_string(value.get_ref<const std::string&>());
        case nlohmann::json::value_t::array: return "sequence";
        case nlohmann::json::value_t::object: return "map";
        case nlohmann::json::value_t::binary: return "byte array";
        case nlohmann::json::value_t::discarded: break;
    }
    return "unit";
}

std::string invalid_type_reason(const nlohmann::json& found, std::string_view expected) {
    std::string reason = "invalid type: " + describe_json_value(found) + ", expected ";
    reason += expected;
    return reason;
}

}  // namespace lumen
