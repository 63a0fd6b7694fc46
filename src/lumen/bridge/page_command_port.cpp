#include "lumen/bridge/page_command_port.hpp"

#include <utility>

namespace lumen {

DispatchOutcome PageCommandPort::deliver(support::url::Url origin_url, CommandRequest request,
                                         std::shared_ptr<CommandResponder> responder) const {
    std::shared_ptr<PageView> view = page_view();
    if (!view || !sink_) return DispatchOutcome::Dropped;
    return sink_(PageCommandArrival{std::move(view), std::move(origin_url), std::move(request), std::move(responder)});
}

}  // namespace lumen
