#include "lumen/bridge/command_request.hpp"

#include "lumen/bridge/command_protocol.hpp"

#include <algorithm>

namespace lumen {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace

bool header_named(const CommandHeader& header, std::string_view name) {
    return equal_ignoring_ascii_case(header.name, name);
}

RequestFault arguments_not_json() { return RequestFault{"the arguments are not valid JSON"}; }

RequestFault request_too_large(std::string_view what) {
    return RequestFault{std::string(what) + " is larger than " + std::to_string(kMaxRequestBytes >> 20) + " MiB"};
}

std::string unreadable_request_text(const RequestFault& fault) { return "Invalid command request: " + fault.reason; }

const std::string* find_header(const CommandHeaders& headers, std::string_view name) {
    for (const CommandHeader& header : headers) {
        if (header_named(header, name)) return &header.value;
    }
    return nullptr;
}

}  // namespace lumen
