#include "updater/restart.hpp"

#include "platform/process.hpp"

namespace updater {

void restart_process(const std::vector<std::string>& process_args) {
    if (auto executable = platform::executable_path()) {
        const std::vector<std::string> arguments(process_args.empty() ? process_args.end() : process_args.begin() + 1,
                                                 process_args.end());
        (void)platform::spawn_detached(*executable, arguments);
    }
    platform::exit_process_now(0);
}

}  // namespace updater
