// Events for pages: each listener is a lasting page callback registered under an event
// name and a target; an emitted event runs the callback of every listener it reaches with
// {event, id, payload}. Safe to use from any thread; delivery goes through the page view's
// script queue.
#pragma once

#include "lumen/bridge/page_view.hpp"
#include "base/result.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumen {

// Whom an event is for, or which events a listener wants.
struct EventTarget {
    enum class Kind { Any, AnyLabel, Window, PageView };
    Kind kind = Kind::Any;
    std::string label;  // unused for Any

    static EventTarget any() { return {}; }
    static EventTarget window(std::string label) { return {Kind::Window, std::move(label)}; }
    static EventTarget page_view(std::string label) { return {Kind::PageView, std::move(label)}; }
    static EventTarget any_label(std::string label) { return {Kind::AnyLabel, std::move(label)}; }
};

// The events the shell itself emits.
inline constexpr std::string_view kCloseRequestedEvent = "lumen://close-requested";
// Emitted by a page that lets the close request it was given go ahead; for the shell only.
inline constexpr std::string_view kCloseGoAheadEvent = "lumen://close-go-ahead";
inline constexpr std::string_view kResizedEvent = "lumen://resize";
inline constexpr std::string_view kMovedEvent = "lumen://move";
inline constexpr std::string_view kFocusEvent = "lumen://focus";
inline constexpr std::string_view kBlurEvent = "lumen://blur";

// Whether `name` is a valid event name: 1 to 512 bytes, only ASCII letters and digits,
// `-`, `/`, `:` and `_`.
bool is_valid_event_name(std::string_view name);
// The refusal of an invalid event name.
std::string invalid_event_name_message();

using EventId = std::uint32_t;

class PageEventBus {
public:
    // Listeners one page view may hold at once.
    static constexpr std::size_t kMaxListenersPerPageView = 4096;

    // Registers page callback `handler` of `view` for `event`; answers the listener's id.
    base::Result<EventId, std::string> listen(const std::shared_ptr<PageView>& view, std::string event,
                                              EventTarget target, std::uint32_t handler);
    // Removes the listener `id` of `event` if `view` registered it; otherwise nothing happens.
    void unlisten(const PageView& view, std::string_view event, EventId id);
    // Removes every listener of `view` (its page is gone).
    void forget(const PageView& view);

    // Delivers to every listener of `event`.
    void emit(std::string_view event, const nlohmann::json& payload) const;
    // Delivers to the listeners of `event` in the page views `target` names (every page
    // view for Any) whose own target is Any or names the same label.
    void emit_to(const EventTarget& target, std::string_view event, const nlohmann::json& payload) const;

    // Whether a page view of window `window_label` listens for `event` sent to that window.
    bool has_listener(std::string_view window_label, std::string_view event) const;

private:
    struct Listener {
        EventId id = 0;
        std::string event;
        EventTarget target;
        std::uint32_t handler = 0;
        std::weak_ptr<PageView> view;
        const PageView* view_key = nullptr;  // identity only, never dereferenced
        std::string window_label;
        std::string page_view_label;
    };

    void deliver(const std::vector<const Listener*>& to, std::string_view event, const nlohmann::json& payload) const;

    mutable std::mutex mutex_;
    std::vector<Listener> listeners_;
    EventId next_id_ = 1;
};

}  // namespace lumen
