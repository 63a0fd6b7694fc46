// Test program: a GUI-subsystem process that writes the start-up line to standard output
// and a line to standard error through the support layer, then ends with exit code 0 (101
// when a write was a fatal error).
#include "support/console.hpp"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    support::print_stdout("build env, build_env_channel: brisol\n");
    support::print_stderr("a line on standard error\n");
    return 0;
}
