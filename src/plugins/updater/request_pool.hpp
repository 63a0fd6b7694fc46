// The threads on which the updater's page commands wait for update servers, apart from
// the task runtime, so that a page starting many slow requests holds none of its workers.
// A fixed number of requests run and a fixed number wait; one beyond both is refused.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace plugins::updater {

inline constexpr std::size_t kRequestThreads = 8;
inline constexpr std::size_t kWaitingRequests = 56;
inline constexpr std::string_view kRequestThreadName = "updater-request";

// The refusal of a request beyond the bounds.
std::string requests_busy_text();

class RequestPool {
public:
    explicit RequestPool(std::size_t threads = kRequestThreads, std::size_t waiting = kWaitingRequests);

    // Queues `job` for a thread of the pool, started on first use; false when `threads`
    // requests run and `waiting` wait already. A fatal error in `job` ends only that job.
    bool try_submit(std::function<void()> job);

private:
    struct Queue {
        std::mutex mutex;
        std::condition_variable queued;
        std::deque<std::function<void()>> jobs;
        std::size_t started = 0;  // threads running
        std::size_t idle = 0;     // of them, waiting for a job
        std::size_t admitted = 0; // jobs queued or running
    };
    static void work(const std::shared_ptr<Queue>& queue);

    std::shared_ptr<Queue> queue_;  // shared with the threads, which outlive the pool
    std::size_t threads_;
    std::size_t waiting_;
};

}  // namespace plugins::updater
