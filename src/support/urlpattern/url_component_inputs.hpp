// The component strings that a URL is matched as.
#pragma once

#include "support/url/url.hpp"
#include "support/urlpattern/compiled_url_pattern.hpp"

namespace support::urlpattern {

// Views into `url`, or, for the host, port and path text that the URL does not hold as one
// string, into thread-local buffers that the next call on the same thread reuses.
ComponentInputs url_component_inputs(const url::Url& url);

}  // namespace support::urlpattern
