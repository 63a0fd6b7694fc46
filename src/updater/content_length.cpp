#include "updater/content_length.hpp"

#include <algorithm>
#include <charconv>

namespace updater {

std::optional<std::uint64_t> parse_content_length(std::string_view value) {
    const bool visible = std::ranges::all_of(value, [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7e); });
    if (!visible) return std::nullopt;
    if (value.starts_with('+')) value.remove_prefix(1);
    if (value.empty() || !std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return number;
}

std::optional<std::uint64_t> announced_content_length(const HttpHeaders& headers) {
    const auto value = get_header(headers, "Content-Length");
    if (!value) return std::nullopt;
    return parse_content_length(*value);
}

}  // namespace updater
