// The core plug-in "event": pages listen for events and emit them; window events the loop
// reports reach the listening pages of that window.
#pragma once

#include "lumen/plugin.hpp"

namespace lumen {

// Commands:
//   listen {event, target, handler} -> the listener's id; `handler` is a lasting page callback
//   unlisten {event, eventId} -> null
//   emit {event, payload?} -> null, to every listener of the event
//   emit_to {target, event, payload?} -> null, to the listeners the target reaches
// A payload nested deeper than 128 arrays or objects is refused.
// Loop events: a window's resize, move, focus and blur go to its pages as
// lumen://resize ({width, height}, inner size), lumen://move ({x, y}, inner position),
// lumen://focus and lumen://blur (null); a page view that loads a new page loses its listeners.
Plugin make_event_plugin();

}  // namespace lumen
