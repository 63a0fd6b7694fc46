// Test program standing in for an installer, for msiexec and for a program started by an
// installer: records its command line and its arguments beside itself
// ("<its path>.record"). GUI subsystem, like an installer.
#include "test_support.hpp"

#include "platform/process.hpp"
#include "platform/windows/wide_text.hpp"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const auto arguments = platform::process_arguments();
    const auto executable = platform::executable_path();
    if (!executable || arguments.empty()) return 2;
    windows_test::write_record(*executable, {platform::windows::narrow(::GetCommandLineW()),
                                             std::vector<std::string>(arguments.begin() + 1, arguments.end())});
    return 0;
}
