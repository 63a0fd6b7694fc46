#include "support/url/path_segments.hpp"

#include "support/url/code_points.hpp"

namespace support::url::detail {
namespace {

bool is_encoded_dot(std::string_view text) {
    return text.size() == 3 && text[0] == '%' && text[1] == '2' && (text[2] == 'e' || text[2] == 'E');
}

bool is_dot(std::string_view text) { return text == "." || is_encoded_dot(text); }

}  // namespace

bool is_single_dot_segment(std::string_view segment) { return is_dot(segment); }

bool is_double_dot_segment(std::string_view segment) {
    switch (segment.size()) {
        case 2: return segment == "..";
        case 4: return (segment[0] == '.' && is_encoded_dot(segment.substr(1))) ||
                       (is_encoded_dot(segment.substr(0, 3)) && segment[3] == '.');
        case 6: return is_encoded_dot(segment.substr(0, 3)) && is_encoded_dot(segment.substr(3));
        default: return false;
    }
}

bool is_windows_drive_letter(std::string_view text) {
    return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view text) {
    return is_windows_drive_letter(text) && text[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view text) {
    if (text.size() < 2 || !is_windows_drive_letter(text.substr(0, 2))) return false;
    if (text.size() == 2) return true;
    const char third = text[2];
    return third == '/' || third == '\\' || third == '?' || third == '#';
}

void shorten_path(Url& url) {
    auto& path = url.path;
    if (url.scheme == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) {
        return;
    }
    if (!path.empty()) path.pop_back();
}

}  // namespace support::url::detail
