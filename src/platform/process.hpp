// Process-level operations: exit, fail-fast, the executable, arguments, child processes.
#pragma once

#include "base/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Flushes the standard streams and ends the process with `code`, without running
// destructors of objects other threads may still use.
[[noreturn]] void exit_process_now(int code);

// Ends the process at once through the system's fail-fast service (no unwinding,
// no clean-up). On Windows the code is FAST_FAIL_FATAL_APP_EXIT (7); on Linux, abort.
[[noreturn]] void fail_fast();

// The running executable's path.
base::Result<std::filesystem::path, std::string> executable_path();

// The arguments the process was started with, its own path first.
std::vector<std::string> process_arguments();

// Starts `program` with `arguments` as a detached process that inherits the standard
// handles and the environment, with SIGPIPE at its default disposition. No shell is
// involved: each argument is passed as is.
base::Status<std::string> spawn_detached(const std::filesystem::path& program,
                                            const std::vector<std::string>& arguments);

// Looks `name` up on the executable search path.
std::optional<std::filesystem::path> find_on_search_path(const std::string& name);

}  // namespace platform
