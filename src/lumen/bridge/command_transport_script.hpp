// The page-side transport with the command key written in; rendered once per process,
// when the application builder draws the key.
#pragma once

#include "lumen/bridge/command_key.hpp"

#include <string>

namespace lumen {

class CommandTransportScript {
public:
    explicit CommandTransportScript(const CommandKey& key);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace lumen
