// Answers may come from any thread; WebKit takes them on the main thread only.
#pragma once

#include <functional>

namespace lumen::gtk {

// Runs `task` at once when called on the main thread, else queues it to the main loop.
void run_on_main_thread(std::function<void()> task);

}  // namespace lumen::gtk
