#include "platform/broken_pipe.hpp"

#include <csignal>

namespace platform {

void ignore_broken_pipe_signal() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
