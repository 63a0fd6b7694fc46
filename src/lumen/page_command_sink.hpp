// The sink through which the running application takes its page views' commands.
#pragma once

#include "lumen/bridge/page_command_arrival.hpp"

#include <memory>

namespace lumen {

struct AppShared;

// Dispatches with the application's key, authority, plug-ins and handler while the
// application lives; drops requests after it has gone.
PageCommandSink make_page_command_sink(const std::shared_ptr<AppShared>& app);

}  // namespace lumen
