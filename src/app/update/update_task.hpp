// The background job started once per start: runs the update routine and turns its
// error into a fatal error, which ends only this task.
#pragma once

#include "lumen/application.hpp"

namespace mirelune::update {

void update_task(lumen::ApplicationHandle handle);

}  // namespace mirelune::update
