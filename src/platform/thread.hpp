// Threads with a chosen stack size.
#pragma once

#include "base/result.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Thread {
public:
    Thread(Thread&&) noexcept;
    Thread& operator=(Thread&&) noexcept;
    ~Thread();  // joins if still joinable

    void join();

private:
    friend base::Result<Thread, std::string> spawn_thread(std::size_t, std::function<void()>);
    public:
    struct State;

private:
    explicit Thread(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Starts `body` on a new thread with a stack of `stack_size` bytes; the error is the
// system's text.
base::Result<Thread, std::string> spawn_thread(std::size_t stack_size, std::function<void()> body);

}  // namespace platform
