#include "lumen/bridge/page_command_port.hpp"

#include "lumen/bridge/tuple_origin.hpp"

#include <utility>

namespace lumen {

void PageCommandPort::commit_top_document(std::string_view address) {
    auto url = support::url::parse_url(address);
    top_document_origin_ = url ? tuple_origin(*url) : std::nullopt;
}

bool PageCommandPort::is_top_document_origin(const support::url::Url& origin) const {
    return top_document_origin_ && tuple_origin(origin) == top_document_origin_;
}

DispatchOutcome PageCommandPort::deliver(support::url::Url origin_url, CommandRequest request,
                                         std::shared_ptr<CommandResponder> responder) const {
    std::shared_ptr<PageView> view = page_view();
    if (!view || !sink_) return DispatchOutcome::Dropped;
    const bool from_top_document = is_top_document_origin(origin_url);
    return sink_(PageCommandArrival{std::move(view), std::move(origin_url), std::move(request), std::move(responder),
                                    from_top_document});
}

}  // namespace lumen
