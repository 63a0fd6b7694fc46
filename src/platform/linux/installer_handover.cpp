#include "platform/installer_handover.hpp"

#include "platform/process.hpp"

namespace platform {

void start_installer(const InstallerLaunch& launch) {
    std::filesystem::path program = launch.file;
    if (!program.has_parent_path()) {
        auto found = find_on_search_path(program.string());
        if (!found) return;
        program = std::move(*found);
    }
    (void)spawn_detached(program, launch.arguments);
}

}  // namespace platform
