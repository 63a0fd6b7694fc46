// Restarting the program: a new instance with the same arguments, then this one ends.
#pragma once

#include <string>
#include <vector>

namespace updater {

// Starts the running executable again with `process_args` without the first (the
// program's own path), inheriting the standard handles and the environment, then ends
// the process with exit code 0. A failure to start is dropped.
[[noreturn]] void restart_process(const std::vector<std::string>& process_args);

}  // namespace updater
