// The shared one-shot responder through which a page command is answered exactly once.
#pragma once

#include "lumen/bridge/command_response.hpp"

#include <atomic>
#include <functional>
#include <source_location>

namespace lumen {

class CommandResponder {
public:
    using Delivery = std::function<void(CommandResponse)>;
    using Release = std::function<void()>;

    // `deliver` takes the one answer to the page; `unanswered`, when set, runs on release
    // if no answer was given. Either may run on any thread.
    explicit CommandResponder(Delivery deliver, Release unanswered = {});
    ~CommandResponder();

    CommandResponder(const CommandResponder&) = delete;
    CommandResponder& operator=(const CommandResponder&) = delete;

    // Delivers the answer; a second answer is fatal ("resolver consumed").
    void respond(CommandResponse response, std::source_location where = std::source_location::current());

private:
    Delivery deliver_;
    Release unanswered_;
    std::atomic<bool> consumed_{false};
};

}  // namespace lumen
