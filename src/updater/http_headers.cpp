#include "updater/http_headers.hpp"

#include <algorithm>

namespace updater {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_token_char(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

bool is_valid_header_name(std::string_view name) {
    return !name.empty() && std::ranges::all_of(name, [](char c) { return is_token_char(static_cast<unsigned char>(c)); });
}

bool is_valid_header_value(std::string_view value) {
    return std::ranges::none_of(value, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

bool header_name_equals(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

void insert_header(HttpHeaders& headers, std::string name, std::string value) {
    std::erase_if(headers, [&](const HttpHeader& h) { return header_name_equals(h.name, name); });
    headers.push_back({std::move(name), std::move(value)});
}

std::optional<std::string_view> get_header(const HttpHeaders& headers, std::string_view name) {
    for (const HttpHeader& h : headers) {
        if (header_name_equals(h.name, name)) return h.value;
    }
    return std::nullopt;
}

}  // namespace updater
