// What the main loop hands to the application and its plug-ins.
#pragma once

#include <string>
#include <variant>

namespace lumen {

struct ReadyEvent {};
enum class WindowEventKind {
    CloseRequested,
    Destroyed,
    // Pending: no backend reports these yet and nothing consumes them; the core plug-ins
    // will deliver them to the pages that listen.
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
struct ExitRequestedEvent {
    int code = 0;
};
struct ExitEvent {
    int code = 0;
};

using LoopEvent = std::variant<ReadyEvent, WindowEvent, PageViewEvent, ExitRequestedEvent, ExitEvent>;

}  // namespace lumen
