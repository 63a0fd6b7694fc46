// Pure operations on path texts with this platform's separator ("/"); nothing is opened.
// Pending: Windows separators ("\\" and "/") and drive prefixes.
#pragma once

#include "base/result.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

// The last component, trailing separators ignored; `suffix` is removed from its end when
// the component is longer than it. "/" gives "/"; "" fails.
base::Result<std::string, std::string> path_basename(std::string_view path, std::optional<std::string_view> suffix);
// Everything before the last component: "a" gives ".", "/a" gives "/", "/" gives "/".
base::Result<std::string, std::string> path_dirname(std::string_view path);
// The last component's extension with its dot ("a.tar.gz" gives ".gz"); "" when it has none
// or when its only dot leads (".bashrc").
std::string path_extname(std::string_view path);
bool path_is_absolute(std::string_view path);
// Lexical: repeated separators and "." go, ".." takes the component before it (at the root
// it stays at the root), a trailing separator stays; "" gives ".".
std::string path_normalize(std::string_view path);
// The parts joined by separators, then normalized; empty parts are skipped.
std::string path_join(const std::vector<std::string>& parts);
// From the last part back to the first absolute one, joined onto `cwd` when none is;
// normalized, without a trailing separator.
std::string path_resolve(const std::vector<std::string>& parts, std::string_view cwd);

}  // namespace lumen
