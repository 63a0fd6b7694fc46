#include "platform/installer_handover.hpp"

#include "platform/windows/wide_text.hpp"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

namespace platform {

base::Status<std::string> start_installer(const InstallerLaunch& launch) {
    // The path is held in UTF-16 already; the parameters are UTF-8.
    const std::wstring file = launch.file.native();
    const std::wstring parameters = windows::widen(launch.parameters);
    const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", file.c_str(), parameters.c_str(), nullptr, SW_SHOW);
    // Values above 32 mean success; the others are error codes.
    const auto code = reinterpret_cast<std::intptr_t>(result);
    if (code <= 32) return base::err("ShellExecuteW failed with code " + std::to_string(code));
    return base::ok();
}

}  // namespace platform
