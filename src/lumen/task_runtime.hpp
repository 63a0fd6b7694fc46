// The process-wide async task runtime: a pool of worker threads running detached tasks.
// It is created on first use and never shut down; a task's fatal error ends only that task.
#pragma once

#include "base/result.hpp"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace lumen {

// Sets the worker count when present in the environment.
inline constexpr const char* kWorkerThreadsVariable = "LUMEN_WORKER_THREADS";
inline constexpr std::string_view kWorkerThreadName = "lumen-task-worker";

// The worker count for the variable's raw value (none when unset): a decimal count above
// 0, or `hardware_threads` when unset (1 when that is 0). The error names the variable
// and the fault.
base::Result<std::size_t, std::string> worker_count_from(std::optional<std::string_view> variable,
                                                            unsigned hardware_threads);

// A spawned task, until it is released with detach_task.
class [[nodiscard]] TaskHandle {
public:
    // Whether the task has ended, normally or with a fatal error.
    bool is_finished() const { return finished_->load(); }

private:
    friend class TaskRuntime;
    explicit TaskHandle(std::shared_ptr<std::atomic<bool>> finished) : finished_(std::move(finished)) {}
    std::shared_ptr<std::atomic<bool>> finished_;
};

class TaskRuntime {
public:
    // The process's runtime, created now if it does not exist yet (safe against
    // concurrent first uses). A faulty worker-count variable is a fatal error.
    static TaskRuntime& get();

    TaskRuntime(const TaskRuntime&) = delete;
    TaskRuntime& operator=(const TaskRuntime&) = delete;

    // Queues `task` to run on one of the workers.
    TaskHandle spawn_async(std::function<void()> task);

    std::size_t worker_count() const { return worker_count_; }

private:
    struct QueuedTask {
        std::function<void()> body;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    explicit TaskRuntime(std::size_t worker_count);
    void work(std::latch& named);

    std::size_t worker_count_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<QueuedTask> queue_;
};

// Releases the handle without waiting; the task runs on and its outcome is discarded.
void detach_task(TaskHandle handle);

}  // namespace lumen
