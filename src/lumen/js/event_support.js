// Event support: listening to, and emitting, events of the event plug-in. A listener's
// handler is a lasting callback that native code runs with {event, id, payload}.
(function () {
  "use strict";
  const internals = window.__LUMEN_INTERNALS__;

  function unlisten(event, eventId, handlerId) {
    internals.unregisterCallback(handlerId);
    return internals.invoke("plugin:event|unlisten", { event, eventId });
  }

  function listen(event, handler, options = {}) {
    const handlerId = internals.transformCallback(handler);
    const target = options.target === undefined ? { kind: "Any" } : options.target;
    return internals.invoke("plugin:event|listen", { event, target, handler: handlerId }).then(
      (eventId) => () => unlisten(event, eventId, handlerId),
      (reason) => {
        internals.unregisterCallback(handlerId);
        throw reason;
      },
    );
  }

  function emit(event, payload) {
    return internals.invoke("plugin:event|emit", { event, payload });
  }

  Object.defineProperty(internals, "event", { value: Object.freeze({ listen, emit }) });
})();
