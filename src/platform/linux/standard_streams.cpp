#include "platform/standard_streams.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Set once before any other thread exists, read-only afterwards.
std::array<bool, 3> g_missing{};

bool is_closed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

}  // namespace

void occupy_missing_standard_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (!is_closed(fd)) continue;
        g_missing[static_cast<std::size_t>(fd)] = true;
        // The lowest free number is taken, which is `fd` once the lower ones are filled.
        const int null_device = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null_device >= 0 && null_device != fd) {
            ::dup2(null_device, fd);
            ::close(null_device);
        }
    }
}

bool has_standard_stream(StandardStream stream) {
    return !g_missing[stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO];
}

}  // namespace platform
