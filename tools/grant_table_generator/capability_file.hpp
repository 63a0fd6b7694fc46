// Reading a capability file: which pages it covers and which permissions it names.
#pragma once

#include "base/result.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace grant_table_generator {

struct Capability {
    std::string identifier;
    bool local = false;
    std::vector<std::string> remote_urls;
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    std::vector<std::string> permissions;  // "<manifest key>:<permission or bundle>"
};

base::Result<Capability, std::string> parse_capability(std::string_view json_text);

}  // namespace grant_table_generator
