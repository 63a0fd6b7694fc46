// Path segment rules of the parser: dot segments, Windows drive letters, shortening.
#pragma once

#include "support/url/url.hpp"

#include <string_view>

namespace support::url::detail {

bool is_single_dot_segment(std::string_view segment);
bool is_double_dot_segment(std::string_view segment);

bool is_windows_drive_letter(std::string_view text);
bool is_normalized_windows_drive_letter(std::string_view text);
bool starts_with_windows_drive_letter(std::string_view text);

// Removes the last path segment, keeping a file URL's lone drive letter.
void shorten_path(Url& url);

}  // namespace support::url::detail
