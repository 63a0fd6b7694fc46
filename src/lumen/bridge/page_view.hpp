// A page view as the command road sees it: the labels a command is judged by, the address
// of its page, and the script call that answers on the message road.
#pragma once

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
};

}  // namespace lumen
