// Plug-ins of the window shell and their builder.
#pragma once

#include "lumen/bridge/command_invocation.hpp"
#include "lumen/loop_event.hpp"
#include "base/result.hpp"

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace lumen {

class ApplicationHandle;

// Why a plug-in's set-up failed.
struct PluginSetupError {
    bool settings_unreadable = false;  // the settings slice does not read as the plug-in's settings
    std::string reason;
};

// Runs once, when the plug-in is first set up, with its slice of the plug-in settings
// (JSON null when it has none).
using PluginSetupHook = std::function<base::Status<PluginSetupError>(ApplicationHandle&, const nlohmann::json&)>;

// Called with every loop event.
using EventHook = std::function<void(ApplicationHandle&, const LoopEvent&)>;

struct Plugin {
    std::string name;
    std::optional<std::string> page_script;
    CommandHandler command_handler;
    EventHook event_hook;
    std::optional<PluginSetupHook> setup_hook;  // taken out at the first set-up
};

struct PluginBuilderError {
    std::string name;
    std::string message() const;
};

// Names no plug-in may take: "core" and the shell's own name.
bool is_reserved_plugin_name(std::string_view name);

class PluginBuilder {
public:
    explicit PluginBuilder(std::string name);

    PluginBuilder& set_page_script(std::string script);
    PluginBuilder& set_command_handler(CommandHandler handler);
    PluginBuilder& set_setup_hook(PluginSetupHook hook);
    PluginBuilder& set_event_hook(EventHook hook);

    base::Result<Plugin, PluginBuilderError> try_build() &&;

private:
    Plugin plugin_;
};

}  // namespace lumen
