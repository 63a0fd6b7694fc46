// How long the update component's requests may take, whatever the caller's own timeout.
#pragma once

#include <chrono>

namespace updater {

struct HttpTimeLimits {
    std::chrono::milliseconds connect{30'000};  // TCP, proxy tunnel and TLS handshake
    std::chrono::seconds stall{60};             // not one byte received for this long
    std::chrono::milliseconds check{120'000};   // one request of a check, from start to end
};

}  // namespace updater
