#include "platform/process.hpp"

#include <windows.h>

#include <cstdio>

namespace platform {

void exit_process_now(int code) {
    std::fflush(nullptr);
    ::ExitProcess(static_cast<UINT>(code));
}

void fail_fast() {
    // __fastfail(FAST_FAIL_FATAL_APP_EXIT): the x64 intrinsic is "int 0x29" with the code in
    // ecx (mingw-w64 has no __fastfail). The system ends the process at once with
    // STATUS_STACK_BUFFER_OVERRUN and the code 7 as the exception's parameter; no handler runs.
    asm volatile("int $0x29" : : "c"(FAST_FAIL_FATAL_APP_EXIT) : "memory");
    __builtin_unreachable();
}

}  // namespace platform
