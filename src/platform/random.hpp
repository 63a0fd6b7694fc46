// The system's random source.
#pragma once

#include "base/result.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

base::Status<std::string> fill_random(std::span<std::uint8_t> out);

}  // namespace platform
