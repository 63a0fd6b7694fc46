// event: listening for events and emitting them, to everyone or to a target.
(function () {
  "use strict";
  const internals = window.__LUMEN_INTERNALS__;

  /** The events the window shell emits. */
  const EventName = Object.freeze({
    WINDOW_RESIZED: "lumen://resize",
    WINDOW_MOVED: "lumen://move",
    WINDOW_CLOSE_REQUESTED: "lumen://close-requested",
    WINDOW_FOCUS: "lumen://focus",
    WINDOW_BLUR: "lumen://blur",
  });

  // A bare label means any window or page view of that label.
  function eventTarget(target) {
    if (target === undefined) return { kind: "Any" };
    return typeof target === "string" ? { kind: "AnyLabel", label: target } : target;
  }

  /**
   * Calls `handler({event, id, payload})` for every `event` that reaches `options.target`
   * (default: any). The promise holds the function that stops listening.
   */
  function listen(event, handler, options = {}) {
    return internals.event.listen(event, handler, { target: eventTarget(options.target) });
  }

  /** As listen, for the first event only. */
  function once(event, handler, options = {}) {
    let stop = null;
    const stopping = listen(
      event,
      (delivered) => {
        stopping.then((unlisten) => unlisten());
        handler(delivered);
      },
      options,
    );
    stop = stopping;
    return stop;
  }

  /** Sends `event` with `payload` to every listener. */
  function emit(event, payload) {
    return internals.event.emit(event, payload);
  }

  /** Sends `event` with `payload` to the listeners in the windows or page views `target` names. */
  function emitTo(target, event, payload) {
    return internals.invoke("plugin:event|emit_to", { target: eventTarget(target), event, payload });
  }

  Object.defineProperty(window.__LUMEN__, "event", {
    value: Object.freeze({ EventName, listen, once, emit, emitTo }),
    enumerable: true,
  });
})();
