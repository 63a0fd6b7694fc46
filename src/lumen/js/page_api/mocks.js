// mocks: for page tests, answers commands in the page instead of sending them.
(function () {
  "use strict";
  const internals = window.__LUMEN_INTERNALS__;
  const realInvoke = internals.invoke;

  /** Every command goes to `handler(cmd, args)`; its value (or promise) is the answer. */
  function mockIPC(handler) {
    internals.invoke = (cmd, args = {}) => Promise.resolve().then(() => handler(cmd, args));
  }

  /** Commands go to the native side again. */
  function clearMocks() {
    internals.invoke = realInvoke;
  }

  Object.defineProperty(window.__LUMEN__, "mocks", {
    value: Object.freeze({ mockIPC, clearMocks }),
    enumerable: true,
  });
})();
