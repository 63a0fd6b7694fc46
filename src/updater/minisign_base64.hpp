// Strict standard base64 (RFC 4648 alphabet with "+" and "/"): canonical padding, zero
// trailing bits, no whitespace.
#pragma once

#include "base/result.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

struct Base64Error {
    std::size_t offset = 0;  // where decoding stopped
    std::string message;
};

base::Result<std::vector<std::uint8_t>, Base64Error> decode_base64_strict(std::string_view text);

}  // namespace updater
