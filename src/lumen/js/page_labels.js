// The labels of the window and the page view that show this page.
(function () {
  "use strict";
  const labels = {{labels}};
  Object.defineProperty(window.__LUMEN_INTERNALS__, "metadata", {
    value: Object.freeze({
      currentWindow: Object.freeze({ label: labels.window }),
      currentPageView: Object.freeze({ windowLabel: labels.window, label: labels.pageView }),
    }),
  });
})();
