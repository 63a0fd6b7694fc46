#include "app/startup_hook.hpp"

#include "app/update/update_task.hpp"
#include "lumen/task_runtime.hpp"

namespace mirelune {

base::Status<std::string> spawn_update_task(lumen::App& app) {
    lumen::ApplicationHandle handle = app.handle();
    lumen::TaskRuntime& runtime = lumen::TaskRuntime::get();
    lumen::detach_task(runtime.spawn_async([handle = std::move(handle)] { update::update_task(handle); }));
    return base::ok();
}

}  // namespace mirelune
