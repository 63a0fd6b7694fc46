// A page command request as a road hands it to the shell.
#pragma once

#include "lumen/bridge/command_request.hpp"
#include "lumen/bridge/command_responder.hpp"
#include "lumen/bridge/page_view.hpp"
#include "support/url/url.hpp"

#include <functional>
#include <memory>

namespace lumen {

// The page view the request came from, the address its origin is judged by, the request,
// the responder that takes its answer, and whether that origin is the one of the document
// the page view's top frame has committed (commands are taken from that document only).
struct PageCommandArrival {
    std::shared_ptr<PageView> page_view;
    support::url::Url origin_url;
    CommandRequest request;
    std::shared_ptr<CommandResponder> responder;
    bool from_top_document = false;
};

enum class DispatchOutcome {
    Dropped,     // nothing was run or answered
    Dispatched,  // answered, or handed to the handler that answers it
};

// Takes every request of a page view; main thread only.
using PageCommandSink = std::function<DispatchOutcome(PageCommandArrival)>;

}  // namespace lumen
