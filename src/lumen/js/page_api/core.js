// core: the command bridge itself, page channels and native resources.
(function () {
  "use strict";
  const internals = window.__LUMEN_INTERNALS__;

  /** Sends command `cmd` with `args`; the promise holds the answer or the refusal. */
  function invoke(cmd, args = {}, options) {
    return internals.invoke(cmd, args, options);
  }

  /** Registers `callback` under a new id that native code can call. */
  function transformCallback(callback, once = false) {
    return internals.transformCallback(callback, once);
  }

  /**
   * A channel native code sends messages to; messages reach `onmessage` in index order.
   * A message ahead of its turn is held until the gap is filled; one whose index was
   * handed on already is dropped.
   */
  class Channel {
    #next = 0;
    #pending = new Map();
    constructor(onmessage = () => {}) {
      this.__LUMEN_CHANNEL_MARKER__ = true;
      this.onmessage = onmessage;
      this.id = internals.transformCallback((delivery) => this.#receive(delivery));
    }
    #receive({ message, id }) {
      if (!Number.isInteger(id) || id < this.#next) return;
      this.#pending.set(id, message);
      while (this.#pending.has(this.#next)) {
        const next = this.#pending.get(this.#next);
        this.#pending.delete(this.#next);
        this.#next += 1;
        this.onmessage(next);
      }
    }
    toJSON() {
      return "__CHANNEL__:" + this.id;
    }
  }

  /** A native resource kept for this page under `rid`; `close()` releases it. */
  class Resource {
    #rid;
    constructor(rid) {
      this.#rid = rid;
    }
    get rid() {
      return this.#rid;
    }
    close() {
      return internals.invoke("plugin:resources|close", { rid: this.#rid });
    }
  }

  Object.defineProperty(window.__LUMEN__, "core", {
    value: Object.freeze({ invoke, transformCallback, Channel, Resource, isLumen: () => true }),
    enumerable: true,
  });
})();
