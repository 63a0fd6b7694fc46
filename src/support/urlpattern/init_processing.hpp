// Processing a URLPatternInit: inheriting from its base URL, and canonicalizing its
// members when it describes a URL to match rather than a pattern.
#pragma once

#include "base/result.hpp"
#include "support/urlpattern/url_pattern.hpp"

namespace support::urlpattern {

enum class InitKind { Pattern, Url };

// A pattern's members stay as given (absent ones stay absent); a URL's members are
// canonicalized and every absent one becomes empty.
base::Result<UrlPatternInit, UrlPatternError> process_init(const UrlPatternInit& init, InitKind kind);

}  // namespace support::urlpattern
