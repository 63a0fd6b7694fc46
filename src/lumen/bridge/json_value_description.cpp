#include "lumen/bridge/json_value_description.hpp"

#include "support/quoted_text.hpp"

#include <charconv>

namespace lumen {

namespace {

std::string in_backticks(std::string_view word, std::string_view text) {
    std::string out(word);
    out += " `";
    out += text;
    out += '`';
    return out;
}

// The shortest digits that read back as the same number, written without an exponent and
// with a decimal point: 1.5, 100000000000000000000.0, 0.0000001.
std::string floating_point_text(double number) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    int exponent = 0;
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1), scientific.data() + scientific.size(),
                    exponent);

    std::string text;
    if (mantissa.starts_with('-')) {
        text += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') digits += c;
    }
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
    } else if (exponent >= count - 1) {
        text += digits;
        text.append(static_cast<std::size_t>(exponent - (count - 1)), '0');
        text += ".0";
    } else {
        text += digits.substr(0, static_cast<std::size_t>(exponent + 1));
        text += '.';
        text += digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return text;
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
        case nlohmann::json::value_t::string: return "string " + support::quoted_text(value.get_ref<const std::string&>());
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
