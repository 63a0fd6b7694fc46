#include "lumen/assets/asset_key.hpp"

namespace lumen {

std::string asset_key(std::string_view requested_path) {
    std::string key = "/";
    std::size_t start = 0;
    while (start <= requested_path.size()) {
        std::size_t end = requested_path.find('/', start);
        if (end == std::string_view::npos) end = requested_path.size();
        if (end > start) {
            key.append(requested_path.substr(start, end - start));
            key.push_back('/');
        }
        start = end + 1;
    }
    if (key.size() > 1) key.pop_back();
    return key;
}

std::array<std::string, 4> asset_key_candidates(std::string_view requested_path) {
    const std::string path(requested_path);
    return {asset_key(path), asset_key(path + ".html"), asset_key(path + "/index.html"), asset_key("index.html")};
}

}  // namespace lumen
