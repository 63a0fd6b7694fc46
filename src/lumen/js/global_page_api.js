// The global page-API object. Each module script that follows adds one read-only,
// enumerable property to it (app, core, dpi, event, ...); plug-ins add theirs the same way.
(function () {
  "use strict";
  Object.defineProperty(window, "__LUMEN__", { value: {}, enumerable: false });
})();
