// The end of the process after a failed memory allocation: "memory allocation of {}
// bytes failed" (the number of bytes asked for) and a line feed go to standard error,
// then the system's fail-fast service ends the process; nothing is unwound.
#pragma once

#include <cstddef>

namespace support {

[[noreturn]] void allocation_failed(std::size_t bytes);

}  // namespace support
