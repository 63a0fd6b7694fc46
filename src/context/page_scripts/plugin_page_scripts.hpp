// The page-API scripts of the dialog, shell and updater plug-ins.
#pragma once

#include "lumen/app_context.hpp"

namespace mirelune::context {

// The three scripts in the order dialog, shell, updater; plain ASCII constants. Each runs
// only where the page has window.__LUMEN__, and puts its plug-in's API object there as a
// read-only property ("dialog", "shell", "updater").
lumen::PageScriptList plugin_page_scripts();

}  // namespace mirelune::context
