// Building the application from the builder and the context, and running it.
#pragma once

#include "lumen/app_builder.hpp"
#include "lumen/app_context.hpp"
#include "lumen/app_error.hpp"
#include "lumen/runtime.hpp"

#include <memory>
#include <string>
#include <vector>

namespace lumen {

// Builds the application and runs the main loop on the platform's runtime. Returns only
// when building or running fails; otherwise the exit sequence ends the process.
AppError build_and_run_app(AppBuilder builder, AppContext context);

// The same on a given runtime. Also returns when the exit sequence has run, when
// `exit_process` is replaced (tests): then the returned error's message is empty.
struct RunHooks {
    std::function<void(int)> exit_process;  // default: end the process with the code
};
AppError build_and_run_app_on(Runtime& runtime, AppBuilder builder, AppContext context, RunHooks hooks = {});

// Builds the application's shared state and sets up every plug-in (exposed for tests).
base::Result<std::shared_ptr<AppShared>, AppError> build_application(AppBuilder& builder, AppContext context,
                                                                        PluginList core_plugins);

}  // namespace lumen
