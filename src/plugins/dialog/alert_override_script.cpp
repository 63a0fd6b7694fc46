#include "plugins/dialog/alert_override_script.hpp"

namespace plugins::dialog {

// alert sends its message and returns at once; confirm answers with the command's promise.
const std::string_view kAlertOverrideScript = R"js((function () {
  "use strict";
  function invoke(cmd, args = {}, options) {
    return window.__LUMEN_INTERNALS__.invoke(cmd, args, options);
  }
  window.alert = function (message) {
    invoke("plugin:dialog|message", { message: String(message) });
  };
  window.confirm = async function (message) {
    return invoke("plugin:dialog|confirm", { message: String(message) });
  };
})();
)js";

}  // namespace plugins::dialog
