// Paths from UTF-8 text, the same on every system: std::filesystem::path(std::string) reads
// the text in the ANSI code page on Windows.
#pragma once

#include <filesystem>
#include <string_view>

namespace base {

inline std::filesystem::path utf8_path(std::string_view utf8) {
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

}  // namespace base
