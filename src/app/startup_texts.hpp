// Fixed texts and settings of the start-up sequence.
#pragma once

#include <cstddef>
#include <string_view>

namespace mirelune {

inline constexpr std::string_view kContextThreadName = "build-application-context-thread";
inline constexpr std::size_t kContextThreadStackSize = 8 * 1024 * 1024;
inline constexpr std::string_view kContextFailureNotice = "the application context failed to build: a fatal error";
inline constexpr std::string_view kRunFailureText = "error while running lumen application";

static_assert(kContextThreadName.size() == 32);
static_assert(kContextFailureNotice.size() == 54);
static_assert(kRunFailureText.size() == 37);

}  // namespace mirelune
