/*
 * Implements the path text operations lexically on "/"-separated strings, without touching the
 * file system. Two helpers strip trailing separators and find the last component, and basename,
 * dirname and extname build on them. join and resolve concatenate parts and hand the result to
 * normalize, which does all the collapsing of "." and "..".
 */
#include "lumen/core_plugins/path/path_text.hpp"

namespace lumen {

namespace {

std::string_view without_trailing_separators(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

std::string_view last_component(std::string_view path) {
    path = without_trailing_separators(path);
    const auto slash = path.rfind('/');
    // A path with no slash, such as "a", or the root itself is its own last component.
    return slash == std::string_view::npos || path == "/" ? path : path.substr(slash + 1);
}

}  // namespace

base::Result<std::string, std::string> path_basename(std::string_view path, std::optional<std::string_view> suffix) {
    if (path.empty()) return base::err(std::string("the path is empty"));
    std::string_view name = last_component(path);
    // The suffix must be strictly shorter, so basename("a.txt", ".txt") gives "a" but
    // basename(".txt", ".txt") keeps ".txt".
    if (suffix && !suffix->empty() && name.size() > suffix->size() && name.ends_with(*suffix)) {
        name.remove_suffix(suffix->size());
    }
    return std::string(name);
}

base::Result<std::string, std::string> path_dirname(std::string_view path) {
    if (path.empty()) return base::err(std::string("the path is empty"));
    path = without_trailing_separators(path);
    if (path == "/") return std::string("/");
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::string(".");
    // Separators before the last component go too, so "/a//b" gives "/a" and "/a" gives "/".
    std::string_view parent = without_trailing_separators(path.substr(0, slash + 1));
    return std::string(parent);
}

std::string path_extname(std::string_view path) {
    const std::string_view name = last_component(path);
    const auto dot = name.rfind('.');
    // A leading dot alone is no extension, and ".." has none; "a." gives ".".
    if (dot == std::string_view::npos || dot == 0 || name == "..") return {};
    return std::string(name.substr(dot));
}

bool path_is_absolute(std::string_view path) { return path.starts_with('/'); }

std::string path_normalize(std::string_view path) {
    const bool absolute = path_is_absolute(path);
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    // The <= lets the text after the last slash, even an empty one, be visited once.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            // A ".." cancels the last kept name but not an earlier "..", so "../../a" keeps both;
            // in an absolute path a surplus one is dropped, so "/../a" gives "/a".
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
            } else if (!absolute) {
                kept.push_back(part);
            }
        } else if (!part.empty() && part != ".") {
            kept.push_back(part);
        }
        start = end + 1;
    }
    std::string normal;
    if (absolute) normal.push_back('/');
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) normal.push_back('/');
        normal.append(kept[i]);
    }
    if (normal.empty()) normal.push_back('.');
    if (path.ends_with('/') && normal != "/") normal.push_back('/');
    return normal;
}

std::string path_join(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!joined.empty()) joined += '/';
        joined += part;
    }
    return path_normalize(joined);
}

std::string path_resolve(const std::vector<std::string>& parts, std::string_view cwd) {
    std::vector<std::string> used;
    bool absolute = false;
    // Walks back from the last part and stops after the first absolute one, so resolve(["/a",
    // "/b", "c"]) gives "/b/c".
    for (auto part = parts.rbegin(); part != parts.rend() && !absolute; ++part) {
        if (part->empty()) continue;
        used.insert(used.begin(), *part);
        absolute = path_is_absolute(*part);
    }
    if (!absolute) used.insert(used.begin(), std::string(cwd));
    std::string resolved = path_join(used);
    if (resolved.size() > 1 && resolved.ends_with('/')) resolved.pop_back();
    return resolved;
}

}  // namespace lumen
