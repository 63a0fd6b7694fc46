#include "platform/installer_handover.hpp"

#include "platform/windows/wide_text.hpp"

#include <windows.h>
#include <shellapi.h>

namespace platform {

void start_installer(const InstallerLaunch& launch) {
    // The path is held in UTF-16 already; the parameters are UTF-8.
    const std::wstring file = launch.file.native();
    const std::wstring parameters = windows::widen(launch.parameters);
    ::ShellExecuteW(nullptr, L"open", file.c_str(), parameters.c_str(), nullptr, SW_SHOW);
}

}  // namespace platform
