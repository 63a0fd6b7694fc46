// The core plug-in "resources": the page's hold on the resources of its page view.
#pragma once

#include "lumen/plugin.hpp"

namespace lumen {

// Takes "close" (`rid`, an unsigned 32-bit id): removes and releases that entry of the
// calling page view's resource table, whatever its type, and answers nothing; an id that
// names no entry is refused with "The resource id {} is invalid.".
Plugin make_resources_plugin();

}  // namespace lumen
