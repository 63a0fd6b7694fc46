#include "platform/random.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <string>

namespace platform {

base::Status<std::string> fill_random(std::span<std::uint8_t> out) {
    while (!out.empty()) {
        const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(out.size(), 1u << 30));
        const NTSTATUS status = ::BCryptGenRandom(nullptr, out.data(), chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (status < 0) {
            return base::err("BCryptGenRandom failed with status " + std::to_string(static_cast<unsigned long>(status)));
        }
        out = out.subspan(chunk);
    }
    return base::ok();
}

}  // namespace platform
