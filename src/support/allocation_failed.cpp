#include "support/allocation_failed.hpp"

#include "platform/console_write.hpp"
#include "platform/process.hpp"

#include <charconv>
#include <string_view>

namespace support {

// Formats without allocating: the heap may be what failed.
void allocation_failed(std::size_t bytes) {
    char text[64] = "memory allocation of ";
    std::size_t length = sizeof("memory allocation of ") - 1;
    const auto converted = std::to_chars(text + length, text + sizeof text, bytes);
    length = static_cast<std::size_t>(converted.ptr - text);
    constexpr std::string_view tail = " bytes failed\n";
    for (char c : tail) text[length++] = c;
    (void)platform::write_standard_stream(platform::StandardStream::Error, std::string_view(text, length));
    platform::fail_fast();
}

}  // namespace support
