#include "plugins/shell/external_link_script.hpp"

#include "lumen/bridge/script_template.hpp"
#include "plugins/shell/external_addresses.hpp"

namespace plugins::shell {

namespace {

// Only the innermost anchor around the click decides; its resolved href must start with
// one of the prefixes exactly and its target must be exactly "_blank".
constexpr std::string_view kTemplate = R"js((function () {
  "use strict";
  function invoke(cmd, args = {}, options) {
    return window.__LUMEN_INTERNALS__.invoke(cmd, args, options);
  }
  const prefixes = {{prefixes}};
  function openExternally(event) {
    let element = event.target;
    while (element && !(element instanceof Element)) element = element.parentNode;
    const anchor = element ? element.closest("a") : null;
    if (!anchor) return;
    const href = anchor.href;
    if (typeof href !== "string" || href === "" || anchor.target !== "_blank") return;
    if (!prefixes.some(function (prefix) { return href.startsWith(prefix); })) return;
    invoke("plugin:shell|open", { path: href }).catch(function () {});
    event.preventDefault();
  }
  function install() {
    const body = document.querySelector("body");
    if (body) body.addEventListener("click", openExternally);
  }
  if (document.readyState === "complete" || document.readyState === "interactive") {
    install();
  } else {
    window.addEventListener("DOMContentLoaded", install, true);
  }
})();
)js";

}  // namespace

std::string external_link_script() {
    nlohmann::json prefixes = nlohmann::json::array();
    for (std::string_view prefix : kExternalAddressPrefixes) prefixes.push_back(std::string(prefix));
    return lumen::render_script(kTemplate, {{"prefixes", prefixes}});
}

}  // namespace plugins::shell
