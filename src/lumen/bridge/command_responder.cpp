#include "lumen/bridge/command_responder.hpp"

#include "support/fatal.hpp"

#include <utility>

namespace lumen {

CommandResponder::CommandResponder(Delivery deliver, Release unanswered)
    : deliver_(std::move(deliver)), unanswered_(std::move(unanswered)) {}

CommandResponder::~CommandResponder() {
    if (!consumed_.load() && unanswered_) unanswered_();
}

void CommandResponder::respond(CommandResponse response, std::source_location where) {
    if (consumed_.exchange(true)) support::fatal("resolver consumed", where);
    Delivery deliver = std::move(deliver_);
    deliver(std::move(response));
}

}  // namespace lumen
