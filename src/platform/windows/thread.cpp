#include "platform/thread.hpp"

#include "platform/windows/system_error_text.hpp"

#include <windows.h>
#include <process.h>

#include <cerrno>

namespace platform {

struct Thread::State {
    HANDLE handle = nullptr;
    std::function<void()> body;
};

namespace {

unsigned __stdcall thread_main(void* raw) {
    static_cast<Thread::State*>(raw)->body();
    return 0;
}

}  // namespace

// The defaulted members need State complete, so each system defines them with its State.
Thread::Thread(std::unique_ptr<State> state) : state_(std::move(state)) {}
Thread::Thread(Thread&&) noexcept = default;
Thread& Thread::operator=(Thread&&) noexcept = default;
Thread::~Thread() { join(); }

void Thread::join() {
    if (state_ && state_->handle != nullptr) {
        ::WaitForSingleObject(state_->handle, INFINITE);
        ::CloseHandle(state_->handle);
        state_->handle = nullptr;
    }
}

base::Result<Thread, std::string> spawn_thread(std::size_t stack_size, std::function<void()> body) {
    auto state = std::make_unique<Thread::State>();
    state->body = std::move(body);
    // _beginthreadex rather than CreateThread, so the C runtime's per-thread state is set up.
    const auto handle = ::_beginthreadex(nullptr, static_cast<unsigned>(stack_size), thread_main, state.get(),
                                         STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (handle == 0) return base::err(windows::system_error_text(::GetLastError()));
    state->handle = reinterpret_cast<HANDLE>(handle);
    return Thread(std::move(state));
}

}  // namespace platform
