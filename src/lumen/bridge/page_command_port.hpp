// Where a page view's command requests enter the shell: the page view they come from,
// attached once it exists, and the sink that dispatches them. Main thread only.
#pragma once

#include "lumen/bridge/page_command_arrival.hpp"

#include <memory>

namespace lumen {

class PageCommandPort {
public:
    explicit PageCommandPort(PageCommandSink sink) : sink_(std::move(sink)) {}

    void attach(std::weak_ptr<PageView> page_view) { page_view_ = std::move(page_view); }
    std::shared_ptr<PageView> page_view() const { return page_view_.lock(); }

    // Hands the request to the sink; dropped while no page view is attached or no sink is set.
    DispatchOutcome deliver(support::url::Url origin_url, CommandRequest request,
                            std::shared_ptr<CommandResponder> responder) const;

private:
    PageCommandSink sink_;
    std::weak_ptr<PageView> page_view_;
};

}  // namespace lumen
