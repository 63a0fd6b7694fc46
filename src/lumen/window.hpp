// The native window and its page view, as the platform-neutral shell sees them.
#pragma once

#include "lumen/bridge/page_view.hpp"
#include "lumen/window_queries.hpp"

#include <memory>
#include <string>

namespace lumen {

class MainWindow {
public:
    virtual ~MainWindow() = default;
    virtual const std::string& label() const = 0;
    virtual std::shared_ptr<PageView> page_view() const = 0;
    // Destroys the native window; the runtime then reports it destroyed.
    virtual void destroy() = 0;
    // What the core plug-ins read of the native window; null where the backend has no answers.
    virtual WindowQueries* queries() { return nullptr; }
};

}  // namespace lumen
