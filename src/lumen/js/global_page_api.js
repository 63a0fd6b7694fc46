// The global page-API object; plug-ins add their own read-only properties to it.
// Pending: no plug-in adds its object (dialog, shell, updater) yet.
(function () {
  "use strict";
  const internals = window.__LUMEN_INTERNALS__;
  const api = {};
  Object.defineProperty(api, "core", {
    value: Object.freeze({ invoke: internals.invoke, transformCallback: internals.transformCallback }),
    enumerable: true,
  });
  Object.defineProperty(api, "event", { value: internals.event, enumerable: true });
  Object.defineProperty(window, "__LUMEN__", { value: api });
})();
