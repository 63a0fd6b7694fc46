// What the open command passes on without an open scope: any address of a scheme other
// than "file", and local files that only an application opens. Programs, launchers and
// folders are refused, so a page cannot start a program through the default handler.
#pragma once

#include "base/result.hpp"

#include <string>
#include <string_view>

namespace plugins::shell {

// Ok, or the reason `path` is refused (a sentence without the path itself).
base::Status<std::string> check_unscoped_open_target(std::string_view path);

}  // namespace plugins::shell
