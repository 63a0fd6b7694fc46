// HTTP header lists: pairs in order, names compared without regard to ASCII case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

struct HttpHeader {
    std::string name;
    std::string value;

    friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};
using HttpHeaders = std::vector<HttpHeader>;

bool header_name_equals(std::string_view a, std::string_view b);

// Removes every header named `name`, then appends the pair.
void insert_header(HttpHeaders& headers, std::string name, std::string value);

// A field name: one or more token characters (letters, digits and !#$%&'*+-.^_`|~).
bool is_valid_header_name(std::string_view name);
// A field value: no byte below 0x20 other than tab, and no 0x7F.
bool is_valid_header_value(std::string_view value);

// The first value of `name`, if any.
std::optional<std::string_view> get_header(const HttpHeaders& headers, std::string_view name);

}  // namespace updater
