// The core plug-in "path": pure path operations and the base folders; nothing is opened.
#pragma once

#include "lumen/plugin.hpp"

namespace lumen {

// basename {path, ext?}, dirname {path}, extname {path}, is_absolute {path},
// normalize {path}, join {paths}, resolve {paths}, resolve_directory {directory, path?}:
// `directory` a base folder's name ("appData", "cache", ...), `path` a relative path that
// stays inside it. Path texts (and all of `paths` together) longer than 32 KiB are refused.
Plugin make_path_plugin();

}  // namespace lumen
