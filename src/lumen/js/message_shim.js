// The web view's message shim: window.ipc.postMessage(text) hands the text, through this
// document, to the shell's own script world, the only one that can post to the native side.
(function () {
  "use strict";
  const relayEvent = {{relay_event}};
  Object.defineProperty(window, "ipc", {
    value: Object.freeze({
      postMessage(message) {
        document.dispatchEvent(new CustomEvent(relayEvent, { detail: message }));
      },
    }),
    configurable: true,
  });
})();
