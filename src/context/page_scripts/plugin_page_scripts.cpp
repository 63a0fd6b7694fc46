#include "context/page_scripts/plugin_page_scripts.hpp"

#include "context/page_scripts/dialog.js.hpp"
#include "context/page_scripts/shell.js.hpp"
#include "context/page_scripts/updater.js.hpp"

namespace mirelune::context {

lumen::PageScriptList plugin_page_scripts() { return {js::kDialogScript, js::kShellScript, js::kUpdaterScript}; }

}  // namespace mirelune::context
