#include "platform/environment.hpp"

#include "platform/windows/wide_text.hpp"

#include <windows.h>

namespace platform {

std::optional<std::string> environment_variable(std::string_view name) {
    // The C runtime's getenv gives the value in the ANSI code page; this reads the UTF-16.
    const std::wstring wide_name = windows::widen(name);
    std::wstring value(64, L'\0');
    while (true) {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD length =
            ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        if (length < value.size()) {
            value.resize(length);
            break;
        }
        value.resize(length);
    }
    if (!windows::is_valid_utf16(value)) return std::nullopt;
    return windows::narrow(value);
}

}  // namespace platform
