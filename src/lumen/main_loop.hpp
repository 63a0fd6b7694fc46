// The main thread's loop as the rest of the shell sees it: other threads post work to
// it and ask it to exit.
#pragma once

#include <functional>

namespace lumen {

class MainLoop {
public:
    virtual ~MainLoop() = default;
    // Queues `task` to run on the main thread; callable from any thread.
    virtual void post(std::function<void()> task) = 0;
    // Asks the loop to exit with `code`; callable from any thread.
    virtual void request_exit(int code) = 0;
};

}  // namespace lumen
