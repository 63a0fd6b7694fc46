#include "lumen/plugin.hpp"

#include "lumen/names/shell_name.hpp"

namespace lumen {

std::string PluginBuilderError::message() const {
    return "plugin name `" + name + "` is reserved";
}

bool is_reserved_plugin_name(std::string_view name) { return name == "core" || name == kShellName; }

PluginBuilder::PluginBuilder(std::string name) {
    plugin_.name = std::move(name);
    plugin_.command_handler = [](CommandInvocation&) { return false; };
    plugin_.event_hook = [](ApplicationHandle&, const LoopEvent&) {};
}

PluginBuilder& PluginBuilder::set_page_script(std::string script) {
    plugin_.page_script = std::move(script);
    return *this;
}

PluginBuilder& PluginBuilder::set_command_handler(CommandHandler handler) {
    plugin_.command_handler = std::move(handler);
    return *this;
}

PluginBuilder& PluginBuilder::set_setup_hook(PluginSetupHook hook) {
    plugin_.setup_hook = std::move(hook);
    return *this;
}

PluginBuilder& PluginBuilder::set_event_hook(EventHook hook) {
    plugin_.event_hook = std::move(hook);
    return *this;
}

base::Result<Plugin, PluginBuilderError> PluginBuilder::try_build() && {
    if (is_reserved_plugin_name(plugin_.name)) return base::err(PluginBuilderError{plugin_.name});
    return std::move(plugin_);
}

}  // namespace lumen
