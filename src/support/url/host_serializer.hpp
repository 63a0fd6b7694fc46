// Host serialization into an existing buffer, for the URL serializer.
#pragma once

#include "support/url/url.hpp"

#include <string>

namespace support::url::detail {

void append_host(std::string& out, const Host& host);

}  // namespace support::url::detail
