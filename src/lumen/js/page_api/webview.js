// webview: the page views, their place and size inside their window.
(function () {
  "use strict";
  const internals = window.__LUMEN_INTERNALS__;
  const call = (command, args) => internals.invoke("plugin:webview|" + command, args);
  const dpi = () => window.__LUMEN__.dpi;
  const events = () => window.__LUMEN__.event;

  class Webview {
    constructor(label, windowLabel) {
      this.label = label;
      this.windowLabel = windowLabel;
    }
    /** The page view's top-left corner inside its window, in physical pixels. */
    async position() {
      const { x, y } = await call("webview_position", { label: this.label });
      return new (dpi().PhysicalPosition)(x, y);
    }
    /** The page view's size in physical pixels. */
    async size() {
      const { width, height } = await call("webview_size", { label: this.label });
      return new (dpi().PhysicalSize)(width, height);
    }
    /** Opens or closes the developer tools (debug builds only). */
    toggleDevtools() {
      return call("internal_toggle_devtools", { label: this.label });
    }
    listen(event, handler) {
      return events().listen(event, handler, { target: { kind: "PageView", label: this.label } });
    }
    once(event, handler) {
      return events().once(event, handler, { target: { kind: "PageView", label: this.label } });
    }
    emit(event, payload) {
      return events().emit(event, payload);
    }
    emitTo(target, event, payload) {
      return events().emitTo(target, event, payload);
    }
  }

  function getCurrentWebview() {
    const current = internals.metadata.currentPageView;
    return new Webview(current.label, current.windowLabel);
  }

  async function getAllWebviews() {
    const views = await call("get_all_webviews");
    return views.map((view) => new Webview(view.label, view.windowLabel));
  }

  Object.defineProperty(window.__LUMEN__, "webview", {
    value: Object.freeze({ Webview, getCurrentWebview, getAllWebviews }),
    enumerable: true,
  });
})();
