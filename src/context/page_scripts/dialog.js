// The dialog plug-in's page API: window.__LUMEN__.dialog.
if (window.__LUMEN__) {
  Object.defineProperty(window, "__LUMEN_PLUGIN_DIALOG__", {
    value: (function () {
      "use strict";
      const invoke = window.__LUMEN_INTERNALS__.invoke;

      function text(value) {
        return value === undefined || value === null ? value : value.toString();
      }

      // A text is the title; an object gives the title, kind and button labels.
      function messageArgs(message, options, okKey, cancelKey) {
        const given = typeof options === "string" ? { title: options } : options || {};
        const args = { message: message.toString(), title: text(given.title), kind: given.kind };
        args[okKey] = text(given.okLabel);
        if (cancelKey) args[cancelKey] = text(given.cancelLabel);
        return args;
      }

      function frozen(options) {
        return typeof options === "object" ? Object.freeze(options) : options;
      }

      return Object.freeze({
        async ask(message, options) {
          return invoke("plugin:dialog|ask", messageArgs(message, options, "yesButtonLabel", "noButtonLabel"));
        },
        async confirm(message, options) {
          return invoke("plugin:dialog|confirm", messageArgs(message, options, "okButtonLabel", "cancelButtonLabel"));
        },
        async message(message, options) {
          await invoke("plugin:dialog|message", messageArgs(message, options, "okButtonLabel"));
        },
        async open(options = {}) {
          return invoke("plugin:dialog|open", { options: frozen(options) });
        },
        async save(options = {}) {
          return invoke("plugin:dialog|save", { options: frozen(options) });
        },
      });
    })(),
  });
  Object.defineProperty(window.__LUMEN__, "dialog", { value: window.__LUMEN_PLUGIN_DIALOG__, enumerable: true });
}
