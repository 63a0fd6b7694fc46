#include "platform/thread.hpp"

#include <cstring>
#include <pthread.h>

namespace platform {

struct Thread::State {
    pthread_t handle{};
    bool joinable = false;
    std::function<void()> body;
};

namespace {

void* thread_main(void* raw) {
    auto* state = static_cast<Thread::State*>(raw);
    state->body();
    return nullptr;
}

}  // namespace

Thread::Thread(std::unique_ptr<State> state) : state_(std::move(state)) {}
Thread::Thread(Thread&&) noexcept = default;
Thread& Thread::operator=(Thread&&) noexcept = default;
Thread::~Thread() { join(); }

void Thread::join() {
    if (state_ && state_->joinable) {
        pthread_join(state_->handle, nullptr);
        state_->joinable = false;
    }
}

base::Result<Thread, std::string> spawn_thread(std::size_t stack_size, std::function<void()> body) {
    auto state = std::make_unique<Thread::State>();
    state->body = std::move(body);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int rc = pthread_attr_setstacksize(&attributes, stack_size);
    if (rc == 0) rc = pthread_create(&state->handle, &attributes, thread_main, state.get());
    pthread_attr_destroy(&attributes);
    if (rc != 0) return base::err(std::string(std::strerror(rc)) + " (os error " + std::to_string(rc) + ")");
    state->joinable = true;
    return Thread(std::move(state));
}

}  // namespace platform
