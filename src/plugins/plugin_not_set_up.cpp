#include "plugins/plugin_not_set_up.hpp"

#include <string>

namespace plugins {

lumen::CommandError plugin_not_set_up(std::string_view plugin) {
    std::string text = "the ";
    text += plugin;
    text += " plug-in has not been set up";
    return lumen::CommandError::text(std::move(text));
}

}  // namespace plugins
