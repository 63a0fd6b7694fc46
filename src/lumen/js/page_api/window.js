// window: the native windows, their geometry, state, monitors and events.
(function () {
  "use strict";
  const internals = window.__LUMEN_INTERNALS__;
  const call = (command, args = {}) => internals.invoke("plugin:window|" + command, args);
  const dpi = () => window.__LUMEN__.dpi;
  const events = () => window.__LUMEN__.event;
  // Tells the shell that the page lets the close request go ahead.
  const CLOSE_GO_AHEAD = "lumen://close-go-ahead";

  const position = ({ x, y }) => new (dpi().PhysicalPosition)(x, y);
  const size = ({ width, height }) => new (dpi().PhysicalSize)(width, height);
  // {name, size, position, workArea: {position, size}, scaleFactor}, or null.
  function monitor(found) {
    if (found === null) return null;
    return {
      name: found.name,
      size: size(found.size),
      position: position(found.position),
      workArea: { position: position(found.workArea.position), size: size(found.workArea.size) },
      scaleFactor: found.scaleFactor,
    };
  }

  class Window {
    constructor(label) {
      this.label = label;
    }
    #call(command, args = {}) {
      return call(command, { label: this.label, ...args });
    }
    scaleFactor() { return this.#call("scale_factor"); }
    async innerPosition() { return position(await this.#call("inner_position")); }
    async outerPosition() { return position(await this.#call("outer_position")); }
    async innerSize() { return size(await this.#call("inner_size")); }
    async outerSize() { return size(await this.#call("outer_size")); }
    isFullscreen() { return this.#call("is_fullscreen"); }
    isMinimized() { return this.#call("is_minimized"); }
    isMaximized() { return this.#call("is_maximized"); }
    isFocused() { return this.#call("is_focused"); }
    isDecorated() { return this.#call("is_decorated"); }
    isResizable() { return this.#call("is_resizable"); }
    isMaximizable() { return this.#call("is_maximizable"); }
    isMinimizable() { return this.#call("is_minimizable"); }
    isClosable() { return this.#call("is_closable"); }
    isVisible() { return this.#call("is_visible"); }
    isEnabled() { return this.#call("is_enabled"); }
    title() { return this.#call("title"); }
    /** "light" or "dark". */
    theme() { return this.#call("theme"); }
    toggleMaximize() { return this.#call("internal_toggle_maximize"); }
    /** Changing the window is not granted to pages. */
    setTitle(title) { return this.#call("set_title", { value: title }); }
    close() { return this.#call("close"); }

    listen(event, handler) {
      return events().listen(event, handler, { target: { kind: "Window", label: this.label } });
    }
    once(event, handler) {
      return events().once(event, handler, { target: { kind: "Window", label: this.label } });
    }
    emit(event, payload) { return events().emit(event, payload); }
    emitTo(target, event, payload) { return events().emitTo(target, event, payload); }

    /** `handler({payload: PhysicalSize})` after each resize. */
    onResized(handler) {
      return this.listen(events().EventName.WINDOW_RESIZED, (e) => handler({ ...e, payload: size(e.payload) }));
    }
    /** `handler({payload: PhysicalPosition})` after each move. */
    onMoved(handler) {
      return this.listen(events().EventName.WINDOW_MOVED, (e) => handler({ ...e, payload: position(e.payload) }));
    }
    /** `handler({payload: true | false})` when the window gains or loses the focus. */
    async onFocusChanged(handler) {
      const names = events().EventName;
      const stops = await Promise.all([
        this.listen(names.WINDOW_FOCUS, (e) => handler({ ...e, payload: true })),
        this.listen(names.WINDOW_BLUR, (e) => handler({ ...e, payload: false })),
      ]);
      return () => stops.forEach((stop) => stop());
    }
    /**
     * `handler(event)` on each close request while the page listens. The window goes once
     * the handler has returned (or its promise has resolved), unless it called
     * `event.preventDefault()` or threw; a second request within five seconds closes the
     * window whatever the page does.
     */
    onCloseRequested(handler) {
      return this.listen(events().EventName.WINDOW_CLOSE_REQUESTED, async (e) => {
        let kept = false;
        await handler({
          ...e,
          preventDefault() { kept = true; },
          isPreventDefault() { return kept; },
        });
        if (!kept) await events().emit(CLOSE_GO_AHEAD);
      });
    }
  }

  function getCurrentWindow() {
    return new Window(internals.metadata.currentWindow.label);
  }

  async function getAllWindows() {
    return (await call("get_all_windows")).map((label) => new Window(label));
  }

  Object.defineProperty(window.__LUMEN__, "window", {
    value: Object.freeze({
      Window,
      getCurrentWindow,
      getAllWindows,
      currentMonitor: async () => monitor(await call("current_monitor")),
      primaryMonitor: async () => monitor(await call("primary_monitor")),
      availableMonitors: async () => (await call("available_monitors")).map(monitor),
      /** The monitor holding the physical point, or null. */
      monitorFromPoint: async (x, y) => monitor(await call("monitor_from_point", { x, y })),
      cursorPosition: async () => position(await call("cursor_position")),
    }),
    enumerable: true,
  });
})();
