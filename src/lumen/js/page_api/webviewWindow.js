// webviewWindow: a window and its one page view as one object.
(function () {
  "use strict";
  const internals = window.__LUMEN_INTERNALS__;
  let WebviewWindowClass = null;

  // Made on first use: the window and webview modules may load after this one.
  function webviewWindowClass() {
    if (WebviewWindowClass !== null) return WebviewWindowClass;
    const { Window } = window.__LUMEN__.window;
    const { Webview } = window.__LUMEN__.webview;
    WebviewWindowClass = class WebviewWindow extends Window {
      #webview;
      constructor(label) {
        super(label);
        this.#webview = new Webview(label, label);
      }
      /** The page view's place and size inside the window. */
      position() { return this.#webview.position(); }
      size() { return this.#webview.size(); }
      toggleDevtools() { return this.#webview.toggleDevtools(); }
    };
    return WebviewWindowClass;
  }

  function getCurrentWebviewWindow() {
    const WebviewWindow = webviewWindowClass();
    return new WebviewWindow(internals.metadata.currentPageView.label);
  }

  async function getAllWebviewWindows() {
    const WebviewWindow = webviewWindowClass();
    const views = await window.__LUMEN__.webview.getAllWebviews();
    return views.filter((view) => view.label === view.windowLabel).map((view) => new WebviewWindow(view.label));
  }

  Object.defineProperty(window.__LUMEN__, "webviewWindow", {
    value: Object.freeze({ getCurrentWebviewWindow, getAllWebviewWindows }),
    enumerable: true,
  });
})();
