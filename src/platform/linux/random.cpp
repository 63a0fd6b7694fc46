#include "platform/random.hpp"

#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace platform {

base::Status<std::string> fill_random(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        const ssize_t got = ::getrandom(out.data() + filled, out.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return base::err(std::string(std::strerror(errno)));
        }
        filled += static_cast<std::size_t>(got);
    }
    return base::ok();
}

}  // namespace platform
