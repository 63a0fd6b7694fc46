// UTF-8 and UTF-16 conversion for the Windows calls, which take and give UTF-16. Nothing
// here goes through the ANSI code page.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::windows {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring widen(std::string_view utf8);

// Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view utf16);

// Whether `utf16` has no unpaired surrogate.
bool is_valid_utf16(std::wstring_view utf16);

// A path from UTF-8 text. (std::filesystem::path(std::string) would read the text in the
// ANSI code page on Windows.)
std::filesystem::path path_from_utf8(std::string_view utf8);

}  // namespace platform::windows
