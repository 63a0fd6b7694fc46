// The running application's plug-ins, in order, behind one lock.
#pragma once

#include "lumen/plugin_list.hpp"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumen {

class PluginRegistry {
public:
    explicit PluginRegistry(PluginList plugins = {}) : plugins_(std::move(plugins)) {}

    // Replaces the whole list.
    void assign(PluginList plugins);
    void register_plugin(Plugin plugin);
    std::vector<std::string> names() const;

    // Runs `fn` for each plug-in in order, under the registry's lock.
    void for_each(const std::function<void(Plugin&)>& fn);
    // Runs `fn` with the plug-in of that name, if any; returns whether one was found.
    bool with_plugin(std::string_view name, const std::function<void(Plugin&)>& fn);
    // A copy of the command handler of the plug-in of that name, so that it runs without
    // the registry's lock; unset when there is none.
    std::optional<CommandHandler> command_handler(std::string_view name);

    // The lock guarding the list, for callers that must hold it across several steps.
    std::mutex& lock() { return mutex_; }
    PluginList& unlocked_plugins() { return plugins_; }

private:
    mutable std::mutex mutex_;
    PluginList plugins_;
};

}  // namespace lumen
