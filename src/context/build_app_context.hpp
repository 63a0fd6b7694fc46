// Assembling the compiled-in application context. Runs once per start on the context
// thread; a compiled-in text that fails to parse is a fatal error reported at `requested_at`.
#pragma once

#include "lumen/app_context.hpp"

#include <source_location>

namespace mirelune::context {

lumen::AppContext build_app_context(std::source_location requested_at = std::source_location::current());

}  // namespace mirelune::context
