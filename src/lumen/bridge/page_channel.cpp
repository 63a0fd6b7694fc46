#include "lumen/bridge/page_channel.hpp"

#include "lumen/bridge/reply_encoding.hpp"
#include "lumen/bridge/scheme_request_reader.hpp"

namespace lumen {

std::optional<std::uint32_t> PageChannel::read_argument(std::string_view text) {
    if (!text.starts_with(kArgumentPrefix)) return std::nullopt;
    return read_callback_id(text.substr(kArgumentPrefix.size()));
}

PageChannel::PageChannel(std::uint32_t id, std::weak_ptr<PageView> page_view) : state_(std::make_shared<State>()) {
    state_->id = id;
    state_->page_view = std::move(page_view);
}

void PageChannel::send(const nlohmann::json& message) const {
    const std::shared_ptr<PageView> view = state_->page_view.lock();
    if (!view) return;
    const std::uint32_t index = state_->next_index.fetch_add(1);
    view->post_script(run_callback_script(state_->id, nlohmann::json{{"message", message}, {"id", index}}));
}

}  // namespace lumen
