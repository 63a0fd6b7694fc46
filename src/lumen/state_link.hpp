// The link between a plug-in's set-up hook, which stores its state, and its command
// handler, which is made before any application exists and finds the state through it.
#pragma once

#include <memory>
#include <mutex>

namespace lumen {

template <class State>
class StateLink {
public:
    void set(const std::shared_ptr<State>& state) {
        std::lock_guard guard(mutex_);
        state_ = state;
    }
    // The state, or null before set-up or once the application is gone.
    std::shared_ptr<State> get() const {
        std::lock_guard guard(mutex_);
        return state_.lock();
    }

private:
    mutable std::mutex mutex_;
    std::weak_ptr<State> state_;
};

}  // namespace lumen
