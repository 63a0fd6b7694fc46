// The user-agent text of the update component's requests.
#pragma once

#include <string_view>

namespace updater {

// "mirelune-updater/" and the component's version.
std::string_view updater_user_agent();

}  // namespace updater
