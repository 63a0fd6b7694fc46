// Test program for the restart: started by a test, it restarts itself with its own
// arguments; the new instance (told apart by MIRELUNE_RESTARTED in its environment)
// records the command line and arguments it got beside itself ("<its path>.record").
#include "test_support.hpp"

#include "platform/environment.hpp"
#include "platform/process.hpp"
#include "platform/windows/wide_text.hpp"
#include "updater/restart.hpp"

#include <windows.h>

int main() {
    const auto arguments = platform::process_arguments();
    if (!platform::environment_variable("MIRELUNE_RESTARTED")) {
        ::SetEnvironmentVariableW(L"MIRELUNE_RESTARTED", L"1");
        updater::restart_process(arguments);
    }
    const auto executable = platform::executable_path();
    if (!executable || arguments.empty()) return 2;
    windows_test::write_record(*executable, {platform::windows::narrow(::GetCommandLineW()),
                                             std::vector<std::string>(arguments.begin() + 1, arguments.end())});
    return 0;
}
