// The window a window or page-view command is about: the one its `label` argument names,
// else the window of the calling page.
#pragma once

#include "lumen/application.hpp"
#include "lumen/bridge/command_args.hpp"

#include <memory>

namespace lumen {

struct QueriedWindow {
    std::shared_ptr<MainWindow> window;  // keeps `queries` alive
    WindowQueries* queries = nullptr;
};

// Fails with "window `<label>` not found" or the argument error.
base::Result<QueriedWindow, CommandError> queried_window(const ApplicationHandle& app, const CommandArgs& args);

}  // namespace lumen
