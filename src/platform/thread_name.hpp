// Naming the calling thread at the operating-system level (may be truncated there).
#pragma once

#include <string_view>

namespace platform {

void set_os_thread_name(std::string_view name);

}  // namespace platform
