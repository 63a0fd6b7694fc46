#include "platform/console_write.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform {

WriteOutcome write_standard_stream(StandardStream stream, std::string_view text) {
    const int fd = stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
    WriteOutcome outcome;
    if (!has_standard_stream(stream)) {
        outcome.no_handle = true;
        return outcome;
    }
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EBADF) {
                outcome.no_handle = true;
                return outcome;
            }
            outcome.error = std::strerror(errno);
            outcome.error += " (os error " + std::to_string(errno) + ")";
            return outcome;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    outcome.ok = true;
    return outcome;
}

}  // namespace platform
