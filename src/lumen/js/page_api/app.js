// app: the application's name and version, and the window shell's version.
(function () {
  "use strict";
  const internals = window.__LUMEN_INTERNALS__;
  const call = (command) => () => internals.invoke("plugin:app|" + command);

  Object.defineProperty(window.__LUMEN__, "app", {
    value: Object.freeze({
      /** The application's name ("Mirelune"). */
      getName: call("name"),
      /** The application's version. */
      getVersion: call("version"),
      /** The window shell's version. */
      getFrameworkVersion: call("framework_version"),
      /** Shows or hides the application (not granted to pages). */
      show: call("app_show"),
      hide: call("app_hide"),
    }),
    enumerable: true,
  });
})();
