// The builder's set-up hook: starts the update task without waiting for it.
#pragma once

#include "lumen/application.hpp"
#include "base/result.hpp"

#include <string>

namespace mirelune {

// Queues update_task with a copy of the application's handle on the task runtime
// (creating the runtime on first use), releases the task and returns success at once.
base::Status<std::string> spawn_update_task(lumen::App& app);

}  // namespace mirelune
