// The window shell's page object: one-shot and lasting callbacks under random 32-bit ids,
// and invoke, which sends a command through the transport and answers with a promise.
(function () {
  "use strict";
  const callbacks = new Map();
  // Random ids, drawn from the random source a batch at a time.
  const ids = new Uint32Array(64);
  let nextId = ids.length;

  function randomId() {
    if (nextId === ids.length) {
      window.crypto.getRandomValues(ids);
      nextId = 0;
    }
    return ids[nextId++];
  }

  function unusedId() {
    let id;
    do {
      id = randomId();
    } while (callbacks.has(id));
    return id;
  }

  function transformCallback(callback, once = false) {
    const id = unusedId();
    callbacks.set(id, { callback, once });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, value) {
    const entry = callbacks.get(id);
    if (entry === undefined) return;
    if (entry.once) callbacks.delete(id);
    entry.callback(value);
  }

  const internals = { transformCallback, unregisterCallback, runCallback };

  internals.invoke = function invoke(cmd, args = {}, options) {
    return new Promise((resolve, reject) => {
      const callback = transformCallback((value) => {
        unregisterCallback(error);
        resolve(value);
      }, true);
      const error = transformCallback((reason) => {
        unregisterCallback(callback);
        reject(reason);
      }, true);
      internals.postMessage({ cmd, callback, error, payload: args, options });
    });
  };

  Object.defineProperty(window, "__LUMEN_INTERNALS__", { value: internals });
})();
