#include "platform/installer_handover.hpp"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

namespace platform {

namespace {

std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

}  // namespace

base::Status<std::string> start_installer(const InstallerLaunch& launch) {
    const std::wstring file = launch.file.wstring();
    const std::wstring parameters = widen(launch.parameters);
    const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", file.c_str(), parameters.c_str(), nullptr, SW_SHOW);
    // Values above 32 mean success; the others are error codes.
    const auto code = reinterpret_cast<std::intptr_t>(result);
    if (code <= 32) return base::err("ShellExecuteW failed with code " + std::to_string(code));
    return base::ok();
}

}  // namespace platform
