// Where a page view's command requests enter the shell: the page view they come from,
// attached once it exists, the origin of the document its top frame has committed, and the
// sink that dispatches them. Main thread only.
#pragma once

#include "lumen/bridge/page_command_arrival.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumen {

class PageCommandPort {
public:
    explicit PageCommandPort(PageCommandSink sink) : sink_(std::move(sink)) {}

    void attach(std::weak_ptr<PageView> page_view) { page_view_ = std::move(page_view); }
    std::shared_ptr<PageView> page_view() const { return page_view_.lock(); }

    // The top frame has committed a document at `address`: from now on commands are taken
    // from its origin only. An address that does not parse or has no host admits none.
    void commit_top_document(std::string_view address);
    // Whether `origin` is that of the document committed last in the top frame.
    bool is_top_document_origin(const support::url::Url& origin) const;

    // Hands the request to the sink, telling it whether `origin_url` is the top document's
    // origin; dropped while no page view is attached or no sink is set.
    DispatchOutcome deliver(support::url::Url origin_url, CommandRequest request,
                            std::shared_ptr<CommandResponder> responder) const;

private:
    PageCommandSink sink_;
    std::weak_ptr<PageView> page_view_;
    std::optional<std::string> top_document_origin_;
};

}  // namespace lumen
