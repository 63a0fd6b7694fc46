// The error of every URL pattern operation that can fail.
#pragma once

#include <string>

namespace support::urlpattern {

struct UrlPatternError {
    std::string message;
};

}  // namespace support::urlpattern
