#include "app/update/restart_application.hpp"

#include "lumen/clean_up.hpp"
#include "lumen/exit_hold.hpp"
#include "updater/restart.hpp"

namespace mirelune::update {

void restart_application(const lumen::ApplicationHandle& handle) {
    // Held until this thread ends the process; released should the restart fail first.
    const lumen::ExitHold hold;
    if (!handle.request_exit(kRestartExitCode)) lumen::clean_up_before_exit(handle);
    updater::restart_process(handle.process_args());
}

}  // namespace mirelune::update
