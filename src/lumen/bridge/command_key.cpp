#include "lumen/bridge/command_key.hpp"

#include "platform/random.hpp"
#include "support/codec/z85.hpp"

#include <array>
#include <cstdint>

namespace lumen {

base::Result<CommandKey, std::string> CommandKey::draw() {
    std::array<std::uint8_t, 16> bytes{};
    auto filled = platform::fill_random(bytes);
    if (!filled) return base::err(std::move(filled).error());
    return CommandKey(support::codec::z85_encode(bytes));
}

bool CommandKey::matches(std::string_view presented) const {
    // Constant-time over the key's length.
    if (presented.size() != text_.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < text_.size(); ++i)
        difference |= static_cast<unsigned char>(text_[i] ^ presented[i]);
    return difference == 0;
}

}  // namespace lumen
