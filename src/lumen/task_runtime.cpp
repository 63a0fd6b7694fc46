#include "lumen/task_runtime.hpp"

#include "platform/thread_name.hpp"
#include "support/fatal.hpp"
#include "support/quoted_text.hpp"
#include "support/text/utf8.hpp"

#include <charconv>
#include <cstdlib>
#include <latch>
#include <system_error>
#include <thread>

namespace lumen {

namespace {

std::string variable_fault(std::string_view fault) {
    std::string text = "the environment variable ";
    text += kWorkerThreadsVariable;
    text += ' ';
    text += fault;
    return text;
}

std::optional<std::string_view> worker_threads_variable() {
    const char* value = std::getenv(kWorkerThreadsVariable);
    if (value == nullptr) return std::nullopt;
    return std::string_view(value);
}

}  // namespace

base::Result<std::size_t, std::string> worker_count_from(std::optional<std::string_view> variable,
                                                            unsigned hardware_threads) {
    if (!variable) return std::size_t{hardware_threads == 0 ? 1u : hardware_threads};
    const std::string_view value = *variable;
    if (!support::text::is_valid_utf8(value)) return base::err(variable_fault("is not valid UTF-8"));
    std::size_t count = 0;
    const char* end = value.data() + value.size();
    const auto parsed = std::from_chars(value.data(), end, count);
    if (value.empty() || parsed.ec != std::errc{} || parsed.ptr != end) {
        return base::err(
            variable_fault("must be a decimal count of worker threads, not " + support::quoted_text(value)));
    }
    if (count == 0) return base::err(variable_fault("must not be 0"));
    return count;
}

TaskRuntime& TaskRuntime::get() {
    static std::once_flag once;
    static TaskRuntime* runtime = nullptr;
    std::call_once(once, [] {
        auto count = worker_count_from(worker_threads_variable(), std::thread::hardware_concurrency());
        if (!count) support::fatal(count.error());
        // Never destroyed: workers run until the process ends.
        runtime = new TaskRuntime(*count);
    });
    return *runtime;
}

TaskRuntime::TaskRuntime(std::size_t worker_count) : worker_count_(worker_count) {
    // Returns once every worker runs under its name.
    std::latch named(static_cast<std::ptrdiff_t>(worker_count));
    for (std::size_t i = 0; i < worker_count; ++i) {
        try {
            std::thread([this, &named] { work(named); }).detach();
        } catch (const std::system_error& error) {
            support::fatal(std::string("unable to start a task worker thread: ") + error.what());
        }
    }
    named.wait();
}

TaskHandle TaskRuntime::spawn_async(std::function<void()> task) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(QueuedTask{std::move(task), finished});
    }
    queued_.notify_one();
    return TaskHandle(std::move(finished));
}

void TaskRuntime::work(std::latch& named) {
    support::set_current_thread_name(kWorkerThreadName);
    platform::set_os_thread_name(kWorkerThreadName);
    named.count_down();
    while (true) {
        QueuedTask task;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [this] { return !queue_.empty(); });
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        // A fatal error has written its report and unwound to here: only this task ends.
        (void)support::run_unwinding(task.body);
        task.body = nullptr;  // release what the task captured before it counts as finished
        task.finished->store(true);
    }
}

void detach_task(TaskHandle handle) { (void)handle; }

}  // namespace lumen
