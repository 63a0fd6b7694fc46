// The program's start-up.
#pragma once

#include <string_view>

namespace mirelune {

// The build's distribution channel and the line naming it, written first at start.
inline constexpr std::string_view kChannel = "brisol";
void print_channel_line();

// Fills the application builder, builds the application context on a thread of its own
// and runs the application. Returns only through a fatal error's exit.
void run();

}  // namespace mirelune
