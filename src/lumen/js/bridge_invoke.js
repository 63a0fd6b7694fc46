// The command bridge's invoke function, for scripts that only need to send commands.
(function () {
  "use strict";
  const internals = window.__LUMEN_INTERNALS__;
  Object.defineProperty(window, "__LUMEN_INVOKE__", {
    value: function invoke(cmd, args = {}, options) {
      return internals.invoke(cmd, args, options);
    },
  });
})();
