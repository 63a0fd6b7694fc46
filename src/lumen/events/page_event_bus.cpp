#include "lumen/events/page_event_bus.hpp"

#include "lumen/bridge/reply_encoding.hpp"

#include <algorithm>

namespace lumen {

namespace {

bool is_event_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
           c == ':' || c == '_';
}

bool reaches(const EventTarget& target, std::string_view window_label, std::string_view page_view_label) {
    switch (target.kind) {
        case EventTarget::Kind::Any: return true;
        case EventTarget::Kind::AnyLabel: return target.label == window_label || target.label == page_view_label;
        case EventTarget::Kind::Window: return target.label == window_label;
        case EventTarget::Kind::PageView: return target.label == page_view_label;
    }
    return false;
}

// A listener that asked for a labelled target hears only events sent to that label.
bool wants(const EventTarget& wanted, const EventTarget& sent) {
    if (wanted.kind == EventTarget::Kind::Any) return true;
    if (sent.kind == EventTarget::Kind::Any || sent.label != wanted.label) return false;
    return wanted.kind == EventTarget::Kind::AnyLabel || sent.kind == EventTarget::Kind::AnyLabel ||
           wanted.kind == sent.kind;
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
    return !name.empty() && name.size() <= 512 && std::all_of(name.begin(), name.end(), is_event_name_char);
}

std::string invalid_event_name_message() {
    return "Event name must be 1 to 512 bytes of alphanumeric characters, `-`, `/`, `:` and `_`.";
}

base::Result<EventId, std::string> PageEventBus::listen(const std::shared_ptr<PageView>& view, std::string event,
                                                        EventTarget target, std::uint32_t handler) {
    if (!is_valid_event_name(event)) return base::err(invalid_event_name_message());
    std::lock_guard guard(mutex_);
    const auto held = std::count_if(listeners_.begin(), listeners_.end(),
                                    [&](const Listener& listener) { return listener.view_key == view.get(); });
    if (static_cast<std::size_t>(held) >= kMaxListenersPerPageView) {
        return base::err("a page may hold at most " + std::to_string(kMaxListenersPerPageView) + " event listeners");
    }
    while (next_id_ == 0 || std::any_of(listeners_.begin(), listeners_.end(),
                                        [&](const Listener& listener) { return listener.id == next_id_; })) {
        ++next_id_;
    }
    const EventId id = next_id_++;
    listeners_.push_back(Listener{id, std::move(event), std::move(target), handler, view, view.get(),
                                  view->window_label(), view->label()});
    return id;
}

void PageEventBus::unlisten(const PageView& view, std::string_view event, EventId id) {
    std::lock_guard guard(mutex_);
    std::erase_if(listeners_, [&](const Listener& listener) {
        return listener.id == id && listener.event == event && listener.view_key == &view;
    });
}

void PageEventBus::forget(const PageView& view) {
    std::lock_guard guard(mutex_);
    std::erase_if(listeners_, [&](const Listener& listener) { return listener.view_key == &view; });
}

void PageEventBus::emit(std::string_view event, const nlohmann::json& payload) const {
    std::lock_guard guard(mutex_);
    std::vector<const Listener*> to;
    for (const Listener& listener : listeners_) {
        if (listener.event == event) to.push_back(&listener);
    }
    deliver(to, event, payload);
}

void PageEventBus::emit_to(const EventTarget& target, std::string_view event, const nlohmann::json& payload) const {
    std::lock_guard guard(mutex_);
    std::vector<const Listener*> to;
    for (const Listener& listener : listeners_) {
        if (listener.event == event && reaches(target, listener.window_label, listener.page_view_label) &&
            wants(listener.target, target)) {
            to.push_back(&listener);
        }
    }
    deliver(to, event, payload);
}

bool PageEventBus::has_listener(std::string_view window_label, std::string_view event) const {
    const EventTarget window = EventTarget::window(std::string(window_label));
    std::lock_guard guard(mutex_);
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& listener) {
        return listener.event == event && listener.window_label == window_label && wants(listener.target, window) &&
               !listener.view.expired();
    });
}

void PageEventBus::deliver(const std::vector<const Listener*>& to, std::string_view event,
                           const nlohmann::json& payload) const {
    for (const Listener* listener : to) {
        auto view = listener->view.lock();
        if (!view) continue;
        const nlohmann::json message = {{"event", event}, {"id", listener->id}, {"payload", payload}};
        view->post_script(run_callback_script(listener->handler, message));
    }
}

}  // namespace lumen
