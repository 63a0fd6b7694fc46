// The link between a plug-in's set-up hook and its command handler (the shell's own).
#pragma once

#include "lumen/state_link.hpp"

namespace plugins {

using lumen::StateLink;

}  // namespace plugins
