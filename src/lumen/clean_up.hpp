// What the application releases when the process is about to end outside the exit
// sequence (the installer hand-over) or when the exit request cannot be delivered.
#pragma once

#include "lumen/application.hpp"

namespace lumen {

// Closes the window and page-view resource tables.
// Pending: the shell keeps no resources per window or page view yet; they are released
// here once it does.
void clean_up_before_exit(const ApplicationHandle& handle);

}  // namespace lumen
