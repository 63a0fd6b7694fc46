// The total length announced by a response's Content-Length header.
#pragma once

#include "updater/http_headers.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace updater {

// A value of tab and visible ASCII only, made of decimal digits after at most one '+',
// that fits 64 bits; anything else announces no length.
std::optional<std::uint64_t> parse_content_length(std::string_view value);

// The first Content-Length header of `headers`, parsed as above.
std::optional<std::uint64_t> announced_content_length(const HttpHeaders& headers);

}  // namespace updater
