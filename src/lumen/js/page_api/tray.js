// tray: tray icons. No tray plug-in runs in this program, so every call is refused.
(function () {
  "use strict";
  const internals = window.__LUMEN_INTERNALS__;
  const call = (command, args) => internals.invoke("plugin:tray|" + command, args);

  class TrayIcon {
    #rid;
    constructor(rid, id) {
      this.#rid = rid;
      this.id = id;
    }
    get rid() {
      return this.#rid;
    }
    /** A new tray icon with `options` ({id, icon, menu, tooltip, title, ...}). */
    static async new(options = {}) {
      const [rid, id] = await call("new", { options });
      return new TrayIcon(rid, id);
    }
    static async getById(id) {
      const rid = await call("get_by_id", { id });
      return rid === null ? null : new TrayIcon(rid, id);
    }
    static removeById(id) {
      return call("remove_by_id", { id });
    }
    setIcon(icon) {
      return call("set_icon", { rid: this.#rid, icon });
    }
    setMenu(menu) {
      return call("set_menu", { rid: this.#rid, menu });
    }
    setTooltip(tooltip) {
      return call("set_tooltip", { rid: this.#rid, tooltip });
    }
    setTitle(title) {
      return call("set_title", { rid: this.#rid, title });
    }
    setVisible(visible) {
      return call("set_visible", { rid: this.#rid, visible });
    }
    setTempDirPath(path) {
      return call("set_temp_dir_path", { rid: this.#rid, path });
    }
    setIconAsTemplate(asTemplate) {
      return call("set_icon_as_template", { rid: this.#rid, asTemplate });
    }
    setShowMenuOnLeftClick(onLeft) {
      return call("set_show_menu_on_left_click", { rid: this.#rid, onLeft });
    }
    close() {
      return internals.invoke("plugin:resources|close", { rid: this.#rid });
    }
  }

  Object.defineProperty(window.__LUMEN__, "tray", { value: Object.freeze({ TrayIcon }), enumerable: true });
})();
