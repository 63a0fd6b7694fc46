// The core plug-in "menu".
#pragma once

#include "lumen/plugin.hpp"

namespace lumen {

Plugin make_menu_plugin();

}  // namespace lumen
