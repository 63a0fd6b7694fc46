// Translation of an ECMAScript regular expression, read with the "v" flag (and "i" when
// asked), into a PCRE2 pattern for UTF mode with the same meaning. What ECMAScript rejects
// is an error here too, and so is what PCRE2 cannot express.
#pragma once

#include "base/result.hpp"
#include "support/urlpattern/url_pattern_error.hpp"

#include <string>
#include <string_view>

namespace support::urlpattern {

base::Result<std::string, UrlPatternError> translate_ecmascript_regex(std::string_view source, bool ignore_case);

}  // namespace support::urlpattern
