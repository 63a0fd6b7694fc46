// What the main loop hands to the application and its plug-ins.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace lumen {

struct ReadyEvent {};
enum class WindowEventKind {
    CloseRequested,
    Destroyed,
    // Delivered to the window's listening pages by the event plug-in.
    Focused,
    Unfocused,
    Resized,
    Moved,
};
struct WindowEvent {
    std::string label;
    WindowEventKind kind;
};
struct PageViewEvent {
    std::string label;
    std::string name;
};
// A page view's name for the start of a new page in it.
inline constexpr std::string_view kPageLoadCommittedEvent = "load-committed";
struct ExitRequestedEvent {
    int code = 0;
};
struct ExitEvent {
    int code = 0;
};

using LoopEvent = std::variant<ReadyEvent, WindowEvent, PageViewEvent, ExitRequestedEvent, ExitEvent>;

}  // namespace lumen
