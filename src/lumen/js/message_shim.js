// The web view's message shim: window.ipc.postMessage(text) posts to the native side.
(function () {
  "use strict";
  const channel = {{channel}};
  Object.defineProperty(window, "ipc", {
    value: Object.freeze({
      postMessage(message) {
        window.webkit.messageHandlers[channel].postMessage(message);
      },
    }),
    configurable: true,
  });
})();
