// The shell's open command: an address or path handed to the system's default handler,
// or to a named program as its one argument.
#pragma once

#include "plugins/shell/shell_state.hpp"
#include "base/result.hpp"

#include <optional>
#include <string>

namespace plugins::shell {

// Refused when the open scope has a pattern that `path` does not match. A program named
// without a folder is looked up on the search path; it is started directly, never through
// a shell.
base::Status<std::string> open_path(const ShellState& state, const std::string& path,
                                       const std::optional<std::string>& with);

}  // namespace plugins::shell
