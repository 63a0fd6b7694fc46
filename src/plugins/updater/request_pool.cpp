#include "plugins/updater/request_pool.hpp"

#include "platform/thread_name.hpp"
#include "support/fatal.hpp"

#include <system_error>
#include <thread>

namespace plugins::updater {

std::string requests_busy_text() {
    return "the updater is busy: " + std::to_string(kRequestThreads) + " requests run and " +
           std::to_string(kWaitingRequests) + " wait; try again later";
}

RequestPool::RequestPool(std::size_t threads, std::size_t waiting)
    : queue_(std::make_shared<Queue>()), threads_(threads), waiting_(waiting) {}

bool RequestPool::try_submit(std::function<void()> job) {
    bool start_thread = false;
    {
        std::lock_guard lock(queue_->mutex);
        // Counted from admission to the job's end: a thread not yet started or not yet
        // woken must not make room for more.
        if (queue_->admitted >= threads_ + waiting_) return false;
        ++queue_->admitted;
        queue_->jobs.push_back(std::move(job));
        if (queue_->idle < queue_->jobs.size() && queue_->started < threads_) {
            ++queue_->started;
            start_thread = true;
        }
    }
    if (start_thread) {
        try {
            std::thread([queue = queue_] { work(queue); }).detach();
        } catch (const std::system_error&) {
            std::lock_guard lock(queue_->mutex);
            --queue_->started;
            // The threads already running take the job; with none it waits for the next start.
            if (queue_->started == 0) {
                queue_->jobs.pop_back();
                --queue_->admitted;
                return false;
            }
        }
    }
    queue_->queued.notify_one();
    return true;
}

void RequestPool::work(const std::shared_ptr<Queue>& queue) {
    support::set_current_thread_name(std::string(kRequestThreadName));
    platform::set_os_thread_name(kRequestThreadName);
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(queue->mutex);
            ++queue->idle;
            queue->queued.wait(lock, [&queue] { return !queue->jobs.empty(); });
            --queue->idle;
            job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        (void)support::run_unwinding(job);
        std::lock_guard lock(queue->mutex);
        --queue->admitted;
    }
}

}  // namespace plugins::updater
