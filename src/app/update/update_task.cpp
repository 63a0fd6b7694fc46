#include "app/update/update_task.hpp"

#include "app/update/update_app.hpp"
#include "support/fatal.hpp"

namespace mirelune::update {

void update_task(lumen::ApplicationHandle handle) {
    auto updated = update_app(handle);
    if (!updated) support::fatal("the update task failed: " + updated.error().diagnostic());
}

}  // namespace mirelune::update
