// An ordered list of plug-ins where adding one under a listed name replaces the earlier
// entry and goes to the end.
#pragma once

#include "lumen/plugin.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace lumen {

using PluginList = std::vector<std::unique_ptr<Plugin>>;

void append_replacing(PluginList& list, Plugin plugin);

}  // namespace lumen
