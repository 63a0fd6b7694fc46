// Command lines for CreateProcessW, quoted so that the C runtime's parser and
// CommandLineToArgvW give every argument back unchanged.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::windows {

// One argument: as written when it is not empty and holds no space, tab, line feed,
// vertical tab or double quote; otherwise in double quotes, with each double quote
// preceded by a backslash and the backslashes before a double quote, or before the closing
// one, doubled.
std::wstring quote_argument(std::wstring_view argument);

// The program's path in double quotes (a path holds none, and the first word is read
// without backslash escapes), then each argument quoted, separated by single spaces.
std::wstring build_command_line(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace platform::windows
