// Opening an address with the handler the user's desktop has chosen for it.
#pragma once

#include "base/result.hpp"

#include <string>
#include <string_view>

namespace platform {

// Hands `target` to the system's default handler for its scheme (an address such as
// "https://..." or "mailto:..."; a text without a scheme is taken as a file path). The
// handler is started asynchronously; the error is the system's text.
base::Status<std::string> open_with_default_handler(std::string_view target);

}  // namespace platform
