// UTF-8 and UTF-16 conversion for the Windows calls, which take and give UTF-16. Nothing
// here goes through the ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace platform::windows {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring widen(std::string_view utf8);

// Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view utf16);

// Whether `utf16` has no unpaired surrogate.
bool is_valid_utf16(std::wstring_view utf16);

}  // namespace platform::windows
