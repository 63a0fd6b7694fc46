#include "lumen/plugin_registry.hpp"

namespace lumen {

void PluginRegistry::assign(PluginList plugins) {
    std::lock_guard guard(mutex_);
    plugins_ = std::move(plugins);
}

void PluginRegistry::register_plugin(Plugin plugin) {
    std::lock_guard guard(mutex_);
    append_replacing(plugins_, std::move(plugin));
}

std::vector<std::string> PluginRegistry::names() const {
    std::lock_guard guard(mutex_);
    std::vector<std::string> out;
    out.reserve(plugins_.size());
    for (const auto& p : plugins_) out.push_back(p->name);
    return out;
}

void PluginRegistry::for_each(const std::function<void(Plugin&)>& fn) {
    std::lock_guard guard(mutex_);
    for (auto& p : plugins_) fn(*p);
}

bool PluginRegistry::with_plugin(std::string_view name, const std::function<void(Plugin&)>& fn) {
    std::lock_guard guard(mutex_);
    for (auto& p : plugins_) {
        if (p->name == name) {
            fn(*p);
            return true;
        }
    }
    return false;
}

std::optional<CommandHandler> PluginRegistry::command_handler(std::string_view name) {
    std::optional<CommandHandler> handler;
    with_plugin(name, [&](Plugin& plugin) { handler = plugin.command_handler; });
    return handler;
}

}  // namespace lumen
