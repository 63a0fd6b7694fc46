// The shell plug-in's page script: a click inside a link that opens a new window with a
// web, mail or phone address (external_addresses.hpp) goes to the shell's open command
// instead.
#pragma once

#include <string>

namespace plugins::shell {

std::string external_link_script();

}  // namespace plugins::shell
