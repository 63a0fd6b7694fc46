#include "plugins/updater/update_arguments.hpp"

#include "lumen/bridge/json_value_description.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace plugins::updater {

bool is_update_target(std::string_view text) {
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    };
    return !text.empty() && std::ranges::all_of(text, allowed);
}

}  // namespace plugins::updater

using plugins::updater::TimeoutMilliseconds;
using plugins::updater::UpdateTarget;

lumen::ArgumentRead<TimeoutMilliseconds> lumen::ArgumentReader<TimeoutMilliseconds>::read(const nlohmann::json& value) {
    auto count = ArgumentReader<std::uint64_t>::read(value);
    if (!count) return base::err(std::move(count).error());
    if (*count == 0) return base::err(invalid_integer_reason(value, "a timeout of at least 1 millisecond"));
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::chrono::milliseconds::rep>::max());
    return TimeoutMilliseconds{
        std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(std::min(*count, kMax)))};
}

lumen::ArgumentRead<UpdateTarget> lumen::ArgumentReader<UpdateTarget>::read(const nlohmann::json& value) {
    auto text = ArgumentReader<std::string>::read(value);
    if (!text) return base::err(std::move(text).error());
    if (!plugins::updater::is_update_target(*text)) {
        return base::err("invalid value: " + describe_json_value(value) +
                         ", expected a target of letters, digits, `-`, `_` and `.`");
    }
    return UpdateTarget{std::move(text).value()};
}
