#include "lumen/plugin_list.hpp"

#include <algorithm>

namespace lumen {

void append_replacing(PluginList& list, Plugin plugin) {
    auto boxed = std::make_unique<Plugin>(std::move(plugin));
    std::erase_if(list, [&](const std::unique_ptr<Plugin>& p) { return p->name == boxed->name; });
    list.push_back(std::move(boxed));
}

}  // namespace lumen
