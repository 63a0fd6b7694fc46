// The native end of the message shim, run in the shell's own script world of the top frame
// only: posts each text handed over through this document to the web view's message channel,
// unless it is longer than the native side takes, together with this document's origin as
// this world reads it, which no script of the page can change.
(function () {
  "use strict";
  const channel = window.webkit.messageHandlers[{{channel}}];
  const limit = {{limit}};
  document.addEventListener({{relay_event}}, (event) => {
    if (typeof event.detail === "string" && event.detail.length <= limit) {
      channel.postMessage({ origin: window.location.origin, envelope: event.detail });
    }
  });
})();
