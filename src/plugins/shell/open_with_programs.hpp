// The programs the shell's open command may start for `with`: well-known web browsers and
// desktop openers, named bare and looked up on the search path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plugins::shell {

struct OpenWithProgram {
    std::string_view name;
    // Given before the address (an opener's sub-command), or empty.
    std::string_view leading_argument;

    std::vector<std::string> arguments_for(const std::string& address) const;
};

// The listed program named exactly `name`, or none: a path or any other name is not listed.
const OpenWithProgram* find_open_with_program(std::string_view name);

// The listed names, separated by ", ", for refusals.
std::string open_with_program_names();

}  // namespace plugins::shell
