// Raw writes to the process's standard streams.
#pragma once

#include "platform/standard_streams.hpp"

#include <string>
#include <string_view>

namespace platform {

struct WriteOutcome {
    bool ok = false;
    bool no_handle = false;  // the process has no such stream, or was started without it
    std::string error;       // the system's text when neither of the above
};

WriteOutcome write_standard_stream(StandardStream stream, std::string_view text);

}  // namespace platform
