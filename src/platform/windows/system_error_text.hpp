// The system's text for a Windows error code, in UTF-8.
#pragma once

#include <string>

namespace platform::windows {

// The message and " (os error N)", as the Linux side writes errno values.
std::string system_error_text(unsigned long error);

// The same for GetLastError().
std::string last_error_text();

}  // namespace platform::windows
