// Parsing a pattern string into its part list.
#pragma once

#include "base/result.hpp"
#include "support/urlpattern/part.hpp"
#include "support/urlpattern/url_pattern_error.hpp"

#include <string>
#include <string_view>

namespace support::urlpattern {

// Validates and encodes a fixed text piece of a pattern string.
using EncodingCallback = base::Result<std::string, UrlPatternError> (*)(std::string_view);

// `input` must be well-formed UTF-8.
base::Result<PartList, UrlPatternError> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                                       EncodingCallback encode);

}  // namespace support::urlpattern
