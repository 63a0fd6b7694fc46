// The web, mail and phone addresses the shell hands to the desktop without an open scope,
// and that its link script sends to the open command: those that begin exactly (letter
// case included) with one of the four prefixes.
#pragma once

#include <array>
#include <string_view>

namespace plugins::shell {

inline constexpr std::array<std::string_view, 4> kExternalAddressPrefixes = {"http://", "https://", "mailto:", "tel:"};

bool is_external_address(std::string_view address);

}  // namespace plugins::shell
