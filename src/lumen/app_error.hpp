// Failure of building or running the application.
#pragma once

#include <string>

namespace lumen {

struct AppError {
    enum class Kind { PluginInitialization, Runtime };
    Kind kind = Kind::Runtime;
    std::string plugin;   // for PluginInitialization
    std::string message;

    // Kind and details, e.g. PluginInitialization("updater", "...").
    std::string diagnostic() const;
};

// The reading failure of a plug-in's settings slice.
std::string plugin_settings_error_text(std::string_view plugin, std::string_view reason);

}  // namespace lumen
