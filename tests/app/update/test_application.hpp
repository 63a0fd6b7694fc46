// An application for tests of the update flow: package Mirelune 0.1.0, no main loop and
// no windows, the given process arguments, and whatever state the test stores.
#pragma once

#include "lumen/application.hpp"

#include <memory>
#include <string>
#include <vector>

namespace update_test {

lumen::AppContext test_app_context();

std::shared_ptr<lumen::AppShared> make_test_application(std::vector<std::string> process_args);

}  // namespace update_test
