#include "lumen/close_requests.hpp"

namespace lumen {

CloseRequests::Decision CloseRequests::on_request(const std::string& window_label, Clock::time_point now) {
    std::lock_guard guard(mutex_);
    const auto found = pending_.find(window_label);
    if (found != pending_.end() && now - found->second <= kSecondRequestWithin) {
        pending_.erase(found);
        return Decision::Close;
    }
    pending_[window_label] = now;
    return Decision::AskPage;
}

bool CloseRequests::let_go(const std::string& window_label) {
    std::lock_guard guard(mutex_);
    return pending_.erase(window_label) > 0;
}

}  // namespace lumen
