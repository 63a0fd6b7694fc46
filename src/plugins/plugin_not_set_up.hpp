// The answer of a command whose plug-in has not been set up.
#pragma once

#include "lumen/bridge/command_reply.hpp"

#include <string_view>

namespace plugins {

lumen::CommandError plugin_not_set_up(std::string_view plugin);

}  // namespace plugins
