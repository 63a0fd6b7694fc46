// A page view as the command road sees it: the labels a command is judged by, the script
// calls that answer it, and the resources it keeps for its page.
#pragma once

#include "lumen/bridge/resource_table.hpp"

#include <string>

namespace lumen {

class PageView {
public:
    explicit PageView(ResourceLimits limits = kPageViewResourceLimits) : resources_(limits) {}
    virtual ~PageView() = default;
    virtual const std::string& label() const = 0;
    virtual const std::string& window_label() const = 0;
    // Runs `script` in the page's top frame; main thread only.
    virtual void evaluate_script(const std::string& script) = 0;
    // Runs `script` in the page's top frame on the main thread; callable from any thread
    // (at once on the main thread, else queued). Dropped when the page view is gone by then.
    virtual void post_script(std::string script) = 0;

    // The resources the page keeps between commands, within the page view's bounds;
    // released with the page view.
    ResourceTable& resources() { return resources_; }

private:
    ResourceTable resources_;
};

}  // namespace lumen
