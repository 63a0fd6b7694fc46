#include "updater/user_agent.hpp"

#ifndef MIRELUNE_UPDATER_VERSION
#error "MIRELUNE_UPDATER_VERSION must be defined by the build"
#endif

namespace updater {

std::string_view updater_user_agent() { return "mirelune-updater/" MIRELUNE_UPDATER_VERSION; }

}  // namespace updater
