// A page view and a responder that record what the bridge does with them.
#pragma once

#include "lumen/bridge/command_invocation.hpp"
#include "lumen/window.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace bridge_test {

class FakePageView final : public lumen::PageView {
public:
    explicit FakePageView(std::string label = "main", lumen::ResourceLimits limits = lumen::kPageViewResourceLimits)
        : lumen::PageView(limits), label_(std::move(label)) {}
    const std::string& label() const override { return label_; }
    const std::string& window_label() const override { return label_; }
    void evaluate_script(const std::string& script) override { scripts.push_back(script); }
    void post_script(std::string script) override {
        std::lock_guard guard(posted_mutex);
        posted_scripts.push_back(std::move(script));
    }

    std::vector<std::string> scripts;
    std::mutex posted_mutex;
    std::vector<std::string> posted_scripts;  // from any thread, guarded by `posted_mutex`

private:
    std::string label_;
};

// Every answer a responder delivered, and whether it was released without one.
struct Replies {
    std::vector<lumen::CommandResponse> responses;
    bool released_unanswered = false;
};

inline std::shared_ptr<lumen::CommandResponder> recording_responder(const std::shared_ptr<Replies>& replies) {
    return std::make_shared<lumen::CommandResponder>(
        [replies](lumen::CommandResponse response) { replies->responses.push_back(std::move(response)); },
        [replies] { replies->released_unanswered = true; });
}

// An invocation of `name` from a fake page view, answered into `replies`, callback id 1
// and error id 2.
inline lumen::CommandInvocation invocation(const std::shared_ptr<Replies>& replies, std::string name,
                                           lumen::CommandPayload payload) {
    auto view = std::make_shared<FakePageView>();
    return lumen::CommandInvocation{
        lumen::CommandMessage{view, name, std::move(payload), {}},
        lumen::CommandReplier{view, 1, 2, name, recording_responder(replies)},
        std::nullopt,
    };
}

}  // namespace bridge_test
