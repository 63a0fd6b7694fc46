// The shell's open command: an address handed to the system's default handler, or to a
// listed web browser or desktop opener.
#pragma once

#include "plugins/shell/shell_state.hpp"
#include "base/result.hpp"

#include <optional>
#include <string>

namespace plugins::shell {

// Refused when `path` begins with "-"; when it does not match the open scope's pattern, or,
// when the settings give no scope, is not a web, mail or phone address
// (external_addresses.hpp: no other scheme, no file address, no local path); and when
// `with` names a program that is not listed in open_with_programs.hpp. A listed program is looked up on
// the search path and started directly, never through a shell.
base::Status<std::string> open_path(const ShellState& state, const std::string& path,
                                       const std::optional<std::string>& with);

}  // namespace plugins::shell
