// The native window and its page view, as the platform-neutral shell sees them.
#pragma once

#include "lumen/resource_table.hpp"

#include <memory>
#include <string>

namespace lumen {

class PageView {
public:
    virtual ~PageView() = default;
    virtual const std::string& label() const = 0;
    virtual const std::string& window_label() const = 0;
    // The address of the page currently shown.
    virtual std::string current_url() const = 0;
    // Runs `script` in the page's top frame; main thread only.
    virtual void evaluate_script(const std::string& script) = 0;
    // Queues `script` to run in the page's top frame on the main thread; callable from any
    // thread. Dropped when the page view is gone by then.
    virtual void post_script(std::string script) = 0;

    // The resources the page keeps between commands; released with the page view.
    ResourceTable& resources() { return resources_; }

private:
    ResourceTable resources_;
};

class MainWindow {
public:
    virtual ~MainWindow() = default;
    virtual const std::string& label() const = 0;
    virtual std::shared_ptr<PageView> page_view() const = 0;
    // Destroys the native window; the runtime then reports it destroyed.
    virtual void destroy() = 0;
};

}  // namespace lumen
