#include "updater/json_fields.hpp"

namespace updater {

std::string describe_json_value(const nlohmann::json& value) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
        case Type::null: return "null";
        case Type::boolean: return "boolean `" + value.dump() + "`";
        case Type::number_integer:
        case Type::number_unsigned: return "integer `" + value.dump() + "`";
        case Type::number_float: return "floating point `" + value.dump() + "`";
        case Type::string: return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        case Type::array: return "a sequence";
        case Type::object: return "a map";
        case Type::binary: return "bytes";
        case Type::discarded: break;
    }
    return "an unreadable value";
}

std::string invalid_type_text(std::string_view path, const nlohmann::json& value, std::string_view expected) {
    std::string out = "invalid type";
    if (!path.empty()) {
        out += " for `";
        out += path;
        out += '`';
    }
    out += ": ";
    out += describe_json_value(value);
    out += ", expected ";
    out += expected;
    return out;
}

std::string field_path(std::string_view parent, std::string_view name) {
    std::string out(parent);
    if (!out.empty()) out += '.';
    out += name;
    return out;
}

base::Result<const nlohmann::json*, std::string> find_field(const nlohmann::json& object, std::string_view parent,
                                                               std::string_view name, std::string_view alias) {
    const auto named = object.find(name);
    const auto aliased = alias.empty() ? object.end() : object.find(alias);
    if (named != object.end() && aliased != object.end()) {
        return base::err("duplicate field `" + field_path(parent, name) + "` (also given as `" + std::string(alias) +
                            "`)");
    }
    if (named != object.end()) return &*named;
    if (aliased != object.end()) return &*aliased;
    return static_cast<const nlohmann::json*>(nullptr);
}

base::Result<std::string, std::string> read_string(const nlohmann::json& value, std::string_view path) {
    if (!value.is_string()) return base::err(invalid_type_text(path, value, "a string"));
    return value.get<std::string>();
}

bool is_absent(const nlohmann::json* member) { return member == nullptr || member->is_null(); }

}  // namespace updater
