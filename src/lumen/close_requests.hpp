// The user's close requests of the windows whose page listens for them. The page decides
// the first request of a window: it keeps the window or lets the close go ahead. A second
// request within five seconds of the first closes the window whatever the page does, so no
// page keeps the user in.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace lumen {

class CloseRequests {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kSecondRequestWithin{5};

    enum class Decision { AskPage, Close };

    // A close request of window `window_label` at `now`, while its page listens.
    Decision on_request(const std::string& window_label, Clock::time_point now);
    // The page of `window_label` lets its close request go ahead: true, and the request is
    // used up, when one is pending; false otherwise (no user asked to close).
    bool let_go(const std::string& window_label);

private:
    std::mutex mutex_;
    std::map<std::string, Clock::time_point> pending_;  // window label -> time of the request the page was asked
};

}  // namespace lumen
