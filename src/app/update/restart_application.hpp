// The program's own restart after an install that returned.
#pragma once

#include "lumen/application.hpp"

namespace mirelune::update {

// The exit code of the restart's exit request: the largest signed 32-bit number.
inline constexpr int kRestartExitCode = 2147483647;

// Asks the main loop to exit with kRestartExitCode (or, when that cannot be delivered,
// cleans up directly), then starts a new instance with the recorded process arguments
// and ends the process with exit code 0. The exit sequence ends the process only after
// the new instance has been started.
[[noreturn]] void restart_application(const lumen::ApplicationHandle& handle);

}  // namespace mirelune::update
