// Asset keys: the paths the embedded front end is stored under, with slash separators
// and a leading slash ("index.html" becomes "/index.html").
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace lumen {

// The key of a requested path: a leading slash where there is none, every segment ended
// by a slash (empty segments dropped), then the final slash removed unless the key is a
// lone slash.
std::string asset_key(std::string_view requested_path);

// The keys asked for, in order, when `requested_path` is requested: the path itself, the
// path with ".html" and with "/index.html" appended, and last "index.html".
std::array<std::string, 4> asset_key_candidates(std::string_view requested_path);

}  // namespace lumen
