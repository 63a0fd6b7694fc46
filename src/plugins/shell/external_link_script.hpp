// The shell plug-in's page script: a click inside a link that opens a new window with a
// web, mail or phone address goes to the shell's open command instead.
#pragma once

#include <string_view>

namespace plugins::shell {

extern const std::string_view kExternalLinkScript;

}  // namespace plugins::shell
