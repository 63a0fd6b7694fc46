// The core plug-in "image".
#pragma once

#include "lumen/plugin.hpp"

namespace lumen {

Plugin make_image_plugin();

}  // namespace lumen
