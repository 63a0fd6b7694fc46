#include "lumen/exit_hold.hpp"

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace lumen {

namespace {

struct Holds {
    std::mutex mutex;
    std::condition_variable released;
    std::size_t count = 0;
};

// Never destroyed: a holder may still be running when static destructors would run.
Holds& holds() {
    static Holds* instance = new Holds;
    return *instance;
}

}  // namespace

ExitHold::ExitHold() {
    std::lock_guard lock(holds().mutex);
    ++holds().count;
}

ExitHold::~ExitHold() {
    {
        std::lock_guard lock(holds().mutex);
        --holds().count;
    }
    holds().released.notify_all();
}

void wait_for_exit_holds() {
    std::unique_lock lock(holds().mutex);
    holds().released.wait(lock, [] { return holds().count == 0; });
}

}  // namespace lumen
