#include "lumen/bridge/command_args.hpp"

#include "support/quoted_text.hpp"

#include <limits>
#include <variant>

namespace lumen {

CommandError CommandArgs::invalid(std::string_view key, std::string_view reason) const {
    return invalid_args_error(command(), key, reason);
}

base::Result<const nlohmann::json*, CommandError> CommandArgs::find(std::string_view key) const {
    const auto* json = std::get_if<nlohmann::json>(&invocation_.message.payload);
    if (json == nullptr) return base::err(invalid(key, bytes_payload_reason(command(), key)));
    if (!json->is_object()) return static_cast<const nlohmann::json*>(nullptr);
    const auto member = json->find(key);
    return member == json->end() ? nullptr : &*member;
}

base::Result<std::string, CommandError> CommandArgs::text(std::string_view key) const {
    auto read = required<BorrowedText>(key);
    if (!read) return base::err(std::move(read).error());
    return std::move(read).value().text;
}

base::Result<std::optional<std::string>, CommandError> CommandArgs::optional_text(std::string_view key) const {
    auto read = optional<BorrowedText>(key);
    if (!read) return base::err(std::move(read).error());
    if (!*read) return std::optional<std::string>();
    return std::optional<std::string>(std::move(**read).text);
}

base::Result<PageChannel, CommandError> CommandArgs::channel(std::string_view key) const {
    auto text = required<std::string>(key);
    if (!text) return base::err(std::move(text).error());
    const std::optional<std::uint32_t> id = PageChannel::read_argument(*text);
    if (!id) {
        return base::err(invalid(key, "invalid value: string " + support::quoted_text(*text) +
                                          ", expected a page channel"));
    }
    return PageChannel(*id, invocation_.message.page_view);
}

std::string invalid_integer_reason(const nlohmann::json& found, std::string_view expected) {
    std::string reason = "invalid value: " + describe_json_value(found) + ", expected ";
    reason += expected;
    return reason;
}

template <class Integer>
ArgumentRead<Integer> IntegerArgumentReader<Integer>::read(const nlohmann::json& value, std::string_view name) {
    using Limits = std::numeric_limits<Integer>;
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(Limits::max())) return base::err(invalid_integer_reason(value, name));
        return static_cast<Integer>(number);
    }
    if (value.is_number_integer()) {
        const std::int64_t number = value.get<std::int64_t>();
        if constexpr (Limits::is_signed) {
            if (number < static_cast<std::int64_t>(Limits::min()) || number > static_cast<std::int64_t>(Limits::max())) {
                return base::err(invalid_integer_reason(value, name));
            }
        } else {
            if (number < 0 || static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(Limits::max())) {
                return base::err(invalid_integer_reason(value, name));
            }
        }
        return static_cast<Integer>(number);
    }
    return base::err(invalid_type_reason(value, name));
}

template struct IntegerArgumentReader<std::uint8_t>;
template struct IntegerArgumentReader<std::uint32_t>;
template struct IntegerArgumentReader<std::uint64_t>;
template struct IntegerArgumentReader<std::int32_t>;
template struct IntegerArgumentReader<std::int64_t>;

}  // namespace lumen
