// The page module "menu": native menus and their items, kept by the shell for this page.
// An item's `action` runs with the item's id when the user activates it.
(function () {
  "use strict";
  const internals = window.__LUMEN_INTERNALS__;
  const invoke = (command, args) => internals.invoke("plugin:menu|" + command, args);

  class MenuItemBase extends window.__LUMEN__.core.Resource {
    #id;
    #kind;
    constructor(rid, id, kind) {
      super(rid);
      this.#id = id;
      this.#kind = kind;
    }
    get id() {
      return this.#id;
    }
    get kind() {
      return this.#kind;
    }
    args(extra) {
      return Object.assign({ rid: this.rid, kind: this.#kind }, extra);
    }
  }

  // Creates a native entry of `kind`; `action` is called with the item's id on activation.
  async function create(Type, kind, options = {}) {
    const args = { kind };
    for (const key of ["id", "text", "enabled", "checked", "accelerator", "item"]) {
      if (options[key] !== undefined) args[key] = options[key];
    }
    if (options.icon !== undefined) args.icon = typeof options.icon === "number" ? options.icon : options.icon.rid;
    if (options.items !== undefined) args.items = await itemRefs(options.items);
    let handler;
    if (typeof options.action === "function") {
      const action = options.action;
      handler = internals.transformCallback((message) => action(message.message));
      args.handler = "__CHANNEL__:" + handler;
    }
    try {
      const [rid, id] = await invoke("new", args);
      return new Type(rid, id, kind);
    } catch (reason) {
      if (handler !== undefined) internals.unregisterCallback(handler);
      throw reason;
    }
  }

  // The text of an entry, and for items and submenus whether it is enabled.
  const WithText = (Base) =>
    class extends Base {
      text() {
        return invoke("text", this.args());
      }
      setText(text) {
        return invoke("set_text", this.args({ text }));
      }
    };
  const WithTextAndState = (Base) =>
    class extends WithText(Base) {
      isEnabled() {
        return invoke("is_enabled", this.args());
      }
      setEnabled(enabled) {
        return invoke("set_enabled", this.args({ enabled }));
      }
    };

  class MenuItem extends WithTextAndState(MenuItemBase) {
    static new(options) {
      return create(MenuItem, "MenuItem", options);
    }
    setAccelerator(accelerator) {
      return invoke("set_accelerator", this.args({ accelerator }));
    }
  }

  class CheckMenuItem extends MenuItem {
    static new(options) {
      return create(CheckMenuItem, "Check", options);
    }
    isChecked() {
      return invoke("is_checked", this.args());
    }
    setChecked(checked) {
      return invoke("set_checked", this.args({ checked }));
    }
  }

  class IconMenuItem extends MenuItem {
    static new(options) {
      return create(IconMenuItem, "Icon", options);
    }
    // `icon`: an image.Image, its resource id, or null to take it away.
    setIcon(icon) {
      return invoke("set_icon", this.args({ icon: icon === null || typeof icon === "number" ? icon : icon.rid }));
    }
  }

  class PredefinedMenuItem extends WithText(MenuItemBase) {
    // `options.item`: Separator, Copy, Cut, Paste, SelectAll, Undo, Redo, Minimize,
    // Maximize, Fullscreen, CloseWindow or Quit.
    static new(options) {
      return create(PredefinedMenuItem, "Predefined", options);
    }
  }

  // What menus of either kind share: their items, and showing them.
  const ItemHolding = (Base) =>
    class extends Base {
      append(items) {
        return itemRefs(items).then((refs) => invoke("append", this.args({ items: refs })));
      }
      prepend(items) {
        return itemRefs(items).then((refs) => invoke("prepend", this.args({ items: refs })));
      }
      insert(items, position) {
        return itemRefs(items).then((refs) => invoke("insert", this.args({ items: refs, position })));
      }
      remove(item) {
        return invoke("remove", this.args({ item: [item.rid, item.kind] }));
      }
      async removeAt(position) {
        return fromRef(await invoke("remove_at", this.args({ position })));
      }
      async items() {
        return (await invoke("items", this.args())).map(fromRef);
      }
      async get(id) {
        return fromRef(await invoke("get", this.args({ id })));
      }
      // Shows the menu at `at` ({x, y}, logical pixels in the window), else at the pointer.
      popup(at, window) {
        const args = this.args();
        if (at !== undefined && at !== null) args.at = { x: at.x, y: at.y };
        if (window !== undefined) args.window = typeof window === "string" ? window : window.label;
        return invoke("popup", args);
      }
    };

  class Submenu extends ItemHolding(WithTextAndState(MenuItemBase)) {
    static new(options) {
      return create(Submenu, "Submenu", options);
    }
  }

  class Menu extends ItemHolding(MenuItemBase) {
    static new(options) {
      return create(Menu, "Menu", options);
    }
    // File, Edit and Window submenus of predefined items.
    static async default() {
      const [rid, id] = await invoke("create_default", {});
      return new Menu(rid, id, "Menu");
    }
    // Makes the menu the window's menu bar; answers the menu it replaced, if any.
    async setAsWindowMenu(window) {
      const args = this.args();
      if (window !== undefined) args.window = typeof window === "string" ? window : window.label;
      return fromRef(await invoke("set_as_window_menu", args));
    }
    // macOS only: refused elsewhere.
    setAsAppMenu() {
      return invoke("set_as_app_menu", this.args());
    }
  }

  const types = { Menu, Submenu, MenuItem, Check: CheckMenuItem, Icon: IconMenuItem, Predefined: PredefinedMenuItem };

  function fromRef(ref) {
    if (ref === null || ref === undefined) return null;
    const [rid, id, kind] = ref;
    return new types[kind](rid, id, kind);
  }

  // Items as [rid, kind] pairs; plain option objects become new items first.
  async function itemRefs(items) {
    const list = Array.isArray(items) ? items : [items];
    const refs = [];
    for (const item of list) {
      const made = item instanceof MenuItemBase ? item : await itemFromOptions(item);
      refs.push([made.rid, made.kind]);
    }
    return refs;
  }

  function itemFromOptions(options) {
    if (options.item !== undefined) return PredefinedMenuItem.new(options);
    if (options.items !== undefined) return Submenu.new(options);
    if (options.checked !== undefined) return CheckMenuItem.new(options);
    if (options.icon !== undefined) return IconMenuItem.new(options);
    return MenuItem.new(options);
  }

  Object.defineProperty(window.__LUMEN__, "menu", {
    value: Object.freeze({ Menu, Submenu, MenuItem, CheckMenuItem, IconMenuItem, PredefinedMenuItem }),
    enumerable: true,
  });
})();
