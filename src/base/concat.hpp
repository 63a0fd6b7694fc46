// Joining texts into a new string in one allocation.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace base {

// Also the form to use where a literal comes before a temporary string: GCC 12 at -O3
// (the Release build) reports a false -Wrestrict overlap inside the standard library's
// `"text" + std::string(...)`, which inserts at the front of the temporary.
inline std::string concat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (const std::string_view part : parts) size += part.size();
    std::string joined;
    joined.reserve(size);
    for (const std::string_view part : parts) joined.append(part);
    return joined;
}

}  // namespace base
