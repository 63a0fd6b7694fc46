#include "platform/default_handler.hpp"

#include "platform/windows/system_error_text.hpp"
#include "platform/windows/wide_text.hpp"

#include <windows.h>
#include <shellapi.h>

namespace platform {

base::Status<std::string> open_with_default_handler(std::string_view target) {
    const std::wstring wide = windows::widen(target);
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    // No error dialog of the shell's own: the caller reports the error.
    execute.fMask = SEE_MASK_FLAG_NO_UI;
    execute.lpVerb = L"open";
    execute.lpFile = wide.c_str();
    execute.nShow = SW_SHOWNORMAL;
    if (::ShellExecuteExW(&execute)) return base::ok();
    return base::err(windows::last_error_text());
}

}  // namespace platform
