// The process's standard streams, and the ones it was started without.
#pragma once

namespace platform {

enum class StandardStream { Output, Error };

// Occupies each of standard input, output and error that the process was started without
// (a closed descriptor 0, 1 or 2) with the null device, so that no descriptor opened later
// takes that number and receives what is written to the stream. Remembers which streams
// were missing. Called first in `main`, before anything opens a descriptor or starts a
// thread.
void occupy_missing_standard_streams();

// False for a stream the process was started without: writes to it are dropped.
bool has_standard_stream(StandardStream stream);

}  // namespace platform
