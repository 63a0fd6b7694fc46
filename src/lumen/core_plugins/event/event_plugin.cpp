/*
 * Serves the page-facing event commands and relays loop events to page listeners.
 * handle_event_command reaches the application through an AppLink that the set-up hook fills;
 * until then, listen, unlisten, emit and emit_to are each answered with a not-ready error.
 * Listeners live in the application's PageEventBus, registered against the page view that sent the
 * command. The loop hook sends a window's resize, move, focus and blur to listeners of that
 * window's label. It also clears a page view's listeners when that view commits a new load.
 * Emitting the close go-ahead event lets a pending window close proceed instead of delivering the
 * event.
 */
#include "lumen/core_plugins/event/event_plugin.hpp"

#include "lumen/core_plugins/app_link.hpp"
#include "lumen/core_plugins/event/event_target_reading.hpp"
#include "lumen/core_plugins/window/window_json.hpp"

#include <utility>

namespace lumen {

namespace {

// Payloads nested deeper are refused: each delivery writes the payload out again.
constexpr std::size_t kMaxPayloadDepth = 128;

// Walks the value depth-first with an explicit stack, so the check does not itself recurse as deep
// as the payload. The root counts as depth 1, and only arrays and objects count, empty ones
// included. With limit 2, [[1]] passes because the scalar at depth 3 is skipped, but [[[]]] fails
// at its innermost array.
bool nested_deeper_than(const nlohmann::json& value, std::size_t limit) {
    std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 1}};
    while (!pending.empty()) {
        const auto [current, depth] = pending.back();
        pending.pop_back();
        if (!current->is_structured()) continue;
        if (depth > limit) return true;
        for (const nlohmann::json& item : *current) pending.emplace_back(&item, depth + 1);
    }
    return false;
}

// Reads the required "event" string. A missing or mistyped argument returns the reader's own
// error; a string that is_valid_event_name rejects returns invalid_event_name_message.
base::Result<std::string, CommandError> event_name(const CommandArgs& args) {
    auto name = args.required<std::string>("event");
    if (!name) return base::err(std::move(name).error());
    if (!is_valid_event_name(*name)) return base::err(CommandError::text(invalid_event_name_message()));
    return std::move(name).value();
}

// Reads event, target and handler in that order and stops at the first failure. The listener is
// keyed to the sending page view, and the bus's id is the reply. Failure text from the bus becomes
// a command error.
CommandOutcome listen(PageEventBus& events, const CommandArgs& args) {
    auto event = event_name(args);
    if (!event) return base::err(std::move(event).error());
    auto target = args.required<EventTarget>("target");
    if (!target) return base::err(std::move(target).error());
    auto handler = args.required<std::uint32_t>("handler");
    if (!handler) return base::err(std::move(handler).error());
    auto id = events.listen(args.invocation().message.page_view, std::move(event).value(), std::move(target).value(),
                            *handler);
    if (!id) return base::err(CommandError::text(std::move(id).error()));
    return nlohmann::json(*id);
}

CommandOutcome unlisten(PageEventBus& events, const CommandArgs& args) {
    auto event = event_name(args);
    if (!event) return base::err(std::move(event).error());
    auto id = args.required<std::uint32_t>("eventId");
    if (!id) return base::err(std::move(id).error());
    // The bus's answer is not consulted, so the reply is null for every unlisten whose arguments
    // read correctly.
    events.unlisten(*args.invocation().message.page_view, *event, *id);
    return nlohmann::json(nullptr);
}

// The sending page lets its window's pending close request go ahead; the window then goes.
// Without a pending request (no user asked to close) nothing happens.
CommandOutcome let_close_go_ahead(const ApplicationHandle& app, const CommandArgs& args) {
    const std::shared_ptr<PageView>& view = args.invocation().message.page_view;
    if (view && app.shared().close_requests.let_go(view->window_label())) {
        // After the reply: the window takes its page view with it.
        app.post([app, label = view->window_label()] {
            if (auto window = app.window(label)) window->destroy();
        });
    }
    return nlohmann::json(nullptr);
}

// For emit_to the target is read before the event name, so a bad target is reported first. A
// missing payload is delivered as JSON null.
CommandOutcome emit(const ApplicationHandle& app, const CommandArgs& args, bool targeted) {
    PageEventBus& events = app.events();
    std::optional<EventTarget> target;
    if (targeted) {
        auto read = args.required<EventTarget>("target");
        if (!read) return base::err(std::move(read).error());
        target = std::move(read).value();
    }
    auto event = event_name(args);
    if (!event) return base::err(std::move(event).error());
    // This is checked before the payload is read, so this event never reaches listeners and any
    // payload sent with it is ignored.
    if (*event == kCloseGoAheadEvent) return let_close_go_ahead(app, args);
    auto payload = args.optional<nlohmann::json>("payload");
    if (!payload) return base::err(std::move(payload).error());
    const nlohmann::json value = payload->value_or(nlohmann::json(nullptr));
    // The payload is delivered only after the depth check passes, so a refused emit reaches no
    // listener.
    if (nested_deeper_than(value, kMaxPayloadDepth)) {
        return base::err(CommandError::text("the payload is nested deeper than " + std::to_string(kMaxPayloadDepth) +
                                            " levels"));
    }
    if (target) {
        events.emit_to(*target, *event, value);
    } else {
        events.emit(*event, value);
    }
    return nlohmann::json(nullptr);
}

// Returns false, sending nothing, for any name other than the four event commands; otherwise it
// returns true once exactly one reply or rejection has been sent. The handle taken from the link
// keeps the application alive while the command runs.
bool handle_event_command(const AppLink& link, CommandInvocation& invocation) {
    const std::string& name = invocation.message.name;
    if (name != "listen" && name != "unlisten" && name != "emit" && name != "emit_to") return false;
    const auto app = link.handle();
    if (!app) {
        reject_command(invocation.replier, core_plugin_not_ready("event"));
        return true;
    }
    const CommandArgs args(invocation);
    PageEventBus& events = app->events();
    // The name check above leaves only emit or emit_to for the last branch, and emit_to is the
    // targeted one.
    CommandOutcome outcome = name == "listen"     ? listen(events, args)
                             : name == "unlisten" ? unlisten(events, args)
                                                  : emit(*app, args, name == "emit_to");
    send_command_reply(invocation.replier, std::move(outcome));
    return true;
}

// Resize and move need the window's queries to read its inner size or position, so they are
// dropped when no window has the label or it has no queries. Focus and blur are sent with a null
// payload in either case.
void forward_window_event(ApplicationHandle& app, const WindowEvent& event) {
    const std::shared_ptr<MainWindow> window = app.window(event.label);
    WindowQueries* queries = window ? window->queries() : nullptr;
    const EventTarget target = EventTarget::window(event.label);
    switch (event.kind) {
        case WindowEventKind::Resized:
            if (queries) app.events().emit_to(target, kResizedEvent, size_json(queries->inner_size()));
            break;
        case WindowEventKind::Moved:
            if (queries) app.events().emit_to(target, kMovedEvent, position_json(queries->inner_position()));
            break;
        case WindowEventKind::Focused: app.events().emit_to(target, kFocusEvent, nullptr); break;
        case WindowEventKind::Unfocused: app.events().emit_to(target, kBlurEvent, nullptr); break;
        case WindowEventKind::CloseRequested:
        case WindowEventKind::Destroyed: break;  // the application's own road
    }
}

// Matches page views by their own label, so every window whose view carries it is included.
// Listeners are forgotten only after windows_mutex is released, keeping bus work outside the
// windows lock.
void forget_listeners_of_page_view(ApplicationHandle& app, const std::string& label) {
    std::vector<std::shared_ptr<PageView>> views;
    {
        std::lock_guard guard(app.shared().windows_mutex);
        for (const auto& [window_label, window] : app.shared().windows) {
            if (window->page_view()->label() == label) views.push_back(window->page_view());
        }
    }
    for (const auto& view : views) app.events().forget(*view);
}

// Only window events and page-view events named kPageLoadCommittedEvent are acted on; every other
// loop event is ignored.
void on_loop_event(ApplicationHandle& app, const LoopEvent& event) {
    if (const auto* window_event = std::get_if<WindowEvent>(&event)) {
        forward_window_event(app, *window_event);
    } else if (const auto* page_event = std::get_if<PageViewEvent>(&event)) {
        if (page_event->name == kPageLoadCommittedEvent) forget_listeners_of_page_view(app, page_event->label);
    }
}

}  // namespace

Plugin make_event_plugin() {
    // The set-up hook and the command handler share this link. It holds the application weakly, so
    // the plug-in does not keep the application alive.
    auto link = std::make_shared<AppLink>();
    return std::move(PluginBuilder("event")
                         .set_setup_hook(AppLink::linking(link))
                         .set_command_handler([link](CommandInvocation& invocation) {
                             return handle_event_command(*link, invocation);
                         })
                         .set_event_hook(on_loop_event))
        .try_build()
        .value();
}

}  // namespace lumen
