// Reading an event target argument: {"kind": "Any"}, or {"kind": "AnyLabel" | "Window" |
// "PageView", "label": <text>}.
#pragma once

#include "lumen/bridge/command_args.hpp"
#include "lumen/events/page_event_bus.hpp"

namespace lumen {

template <>
struct ArgumentReader<EventTarget> {
    static ArgumentRead<EventTarget> read(const nlohmann::json& value);
};

}  // namespace lumen
