// Test program: hands the package file named by its second argument to the installer with
// the system's own environment (temporary folder, ShellExecuteW, process exit), as an
// accepted update does. A first argument that is not empty becomes SYSTEMROOT: Wine sets
// SystemRoot itself whenever a process starts, so it cannot come from the parent. The
// arguments after the second stand for the program's own arguments. Ends with exit code 0
// when the hand-over ends the process, 3 when it returns.
#include "updater/install.hpp"

#include "base/utf8_path.hpp"
#include "platform/process.hpp"
#include "platform/windows/wide_text.hpp"
#include "support/console.hpp"

#include <windows.h>

#include <fstream>
#include <iterator>

int main() {
    const auto arguments = platform::process_arguments();
    if (arguments.size() < 3) return 4;
    if (!arguments[1].empty()) ::SetEnvironmentVariableW(L"SYSTEMROOT", platform::windows::widen(arguments[1]).c_str());
    std::ifstream in(base::utf8_path(arguments[2]), std::ios::binary);
    const std::vector<std::uint8_t> package((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    updater::PendingUpdate pending;
    pending.app_name = "Mirelune";
    pending.version = "0.2.0";
    pending.process_args.push_back(arguments[0]);
    pending.process_args.insert(pending.process_args.end(), arguments.begin() + 3, arguments.end());
    const auto failed = updater::install_update(pending, package);
    support::print_stderr(failed ? "the hand-over returned\n" : failed.error().diagnostic() + "\n");
    return 3;
}
