// The window shell's page object: one-shot and lasting callbacks under random 32-bit ids,
// and invoke, which sends a command through the transport and answers with a promise.
(function () {
  "use strict";
  const callbacks = new Map();
  const ids = new Uint32Array(1);

  function unusedId() {
    do {
      window.crypto.getRandomValues(ids);
    } while (callbacks.has(ids[0]));
    return ids[0];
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
