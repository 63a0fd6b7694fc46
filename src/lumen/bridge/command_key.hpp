// The per-process key that every page command request must carry: 16 bytes from the
// system's random source, Z85-encoded to 20 characters.
#pragma once

#include "base/result.hpp"

#include <string>

namespace lumen {

class CommandKey {
public:
    static base::Result<CommandKey, std::string> draw();
    const std::string& text() const { return text_; }
    bool matches(std::string_view presented) const;

private:
    explicit CommandKey(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

}  // namespace lumen
