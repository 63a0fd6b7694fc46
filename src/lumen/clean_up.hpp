// What the application releases when the process is about to end outside the exit
// sequence (the installer hand-over) or when the exit request cannot be delivered.
#pragma once

#include "lumen/application.hpp"

namespace lumen {

// Closes the page-view resource tables of every window; callable from any thread.
void clean_up_before_exit(const ApplicationHandle& handle);

}  // namespace lumen
