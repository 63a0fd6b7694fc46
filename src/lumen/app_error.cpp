#include "lumen/app_error.hpp"

#include "support/quoted_text.hpp"

namespace lumen {

std::string AppError::diagnostic() const {
    switch (kind) {
        case Kind::PluginInitialization:
            return "PluginInitialization(" + support::quoted_text(plugin) + ", " + support::quoted_text(message) + ")";
        case Kind::Runtime:
            break;
    }
    return "Runtime(" + support::quoted_text(message) + ")";
}

std::string plugin_settings_error_text(std::string_view plugin, std::string_view reason) {
    std::string text = "error reading the settings at 'plugins.";
    text += plugin;
    text += "': ";
    text += reason;
    return text;
}

}  // namespace lumen
