#include "platform/thread_name.hpp"

#include "platform/windows/wide_text.hpp"

#include <windows.h>

namespace platform {

void set_os_thread_name(std::string_view name) {
    // SetThreadDescription keeps the whole name. It is looked up at run time: Windows 10
    // before version 1607 lacks it, and mingw-w64's headers do not declare it.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto set_description = reinterpret_cast<SetDescription>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (set_description == nullptr) return;
    const std::wstring wide = windows::widen(name);
    set_description(::GetCurrentThread(), wide.c_str());
}

}  // namespace platform
