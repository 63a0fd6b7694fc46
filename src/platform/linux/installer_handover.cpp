#include "platform/installer_handover.hpp"

#include "platform/process.hpp"
#include "base/concat.hpp"

namespace platform {

base::Status<std::string> start_installer(const InstallerLaunch& launch) {
    std::filesystem::path program = launch.file;
    if (!program.has_parent_path()) {
        auto found = find_on_search_path(program.string());
        if (!found) return base::err(base::concat({"`", program.string(), "` was not found on the search path"}));
        program = std::move(*found);
    }
    return spawn_detached(program, launch.arguments);
}

}  // namespace platform
