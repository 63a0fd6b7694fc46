// The window shell's reserved name and the names derived from it.
#pragma once

#include <string_view>

namespace lumen {

inline constexpr std::string_view kShellName = "lumen";
// Scheme serving the embedded assets, and the one receiving page commands.
inline constexpr std::string_view kAssetScheme = "lumen";
inline constexpr std::string_view kCommandScheme = "ipc";
// Name of the shell's channel plug-in and its channel-fetch command.
inline constexpr std::string_view kChannelPluginName = "__lumen__";
inline constexpr std::string_view kChannelFetchCommand = "plugin:__lumen__|fetch_channel_data";

}  // namespace lumen
