#include "platform/windows/system_error_text.hpp"

#include "platform/windows/wide_text.hpp"

#include <windows.h>

namespace platform::windows {

std::string system_error_text(unsigned long error) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring message(buffer != nullptr ? buffer : L"", length);
    if (buffer != nullptr) ::LocalFree(buffer);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    std::string text = message.empty() ? "unknown error" : narrow(message);
    return text + " (os error " + std::to_string(error) + ")";
}

std::string last_error_text() { return system_error_text(::GetLastError()); }

}  // namespace platform::windows
