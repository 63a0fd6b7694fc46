#include "platform/console_write.hpp"

#include "platform/windows/system_error_text.hpp"

#include <windows.h>

#include <algorithm>

namespace platform {

WriteOutcome write_standard_stream(StandardStream stream, std::string_view text) {
    WriteOutcome outcome;
    // A GUI-subsystem process started without a console has a null handle, or
    // INVALID_HANDLE_VALUE where its parent passed that: the stream is not there.
    const HANDLE handle = ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        outcome.no_handle = true;
        return outcome;
    }
    while (!text.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(handle, text.data(), chunk, &written, nullptr)) {
            const DWORD error = ::GetLastError();
            // A handle value that names nothing (inherited, then closed) is no stream either.
            if (error == ERROR_INVALID_HANDLE) {
                outcome.no_handle = true;
                return outcome;
            }
            outcome.error = windows::system_error_text(error);
            return outcome;
        }
        text.remove_prefix(written);
    }
    outcome.ok = true;
    return outcome;
}

}  // namespace platform
