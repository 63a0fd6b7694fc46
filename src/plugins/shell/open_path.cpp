#include "plugins/shell/open_path.hpp"

#include "platform/default_handler.hpp"
#include "platform/process.hpp"
#include "plugins/shell/external_addresses.hpp"
#include "plugins/shell/open_with_programs.hpp"

namespace plugins::shell {

namespace {

// "http://, https://, mailto: or tel:"
std::string external_prefix_list() {
    std::string list;
    for (std::size_t i = 0; i < kExternalAddressPrefixes.size(); ++i) {
        if (i > 0) list += i + 1 == kExternalAddressPrefixes.size() ? " or " : ", ";
        list += kExternalAddressPrefixes[i];
    }
    return list;
}

}  // namespace

base::Status<std::string> open_path(const ShellState& state, const std::string& path,
                                       const std::optional<std::string>& with) {
    // Never an option of the program that opens it.
    if (!path.empty() && path.front() == '-') return base::err("the path `" + path + "` is not allowed: it begins with \"-\"");
    if (state.open_scope) {
        if (!state.open_scope->matches(path)) {
            return base::err("the path `" + path + "` is not allowed by the open scope `" + state.open_scope->source() +
                             "`");
        }
    } else if (!is_external_address(path)) {
        return base::err("the path `" + path + "` is not allowed: it does not begin with " + external_prefix_list());
    }
    if (!with) {
        auto opened = platform::open_with_default_handler(path);
        if (!opened) return base::err("failed to open `" + path + "`: " + opened.error());
        return base::ok();
    }
    const OpenWithProgram* listed = find_open_with_program(*with);
    if (listed == nullptr) {
        return base::err("the program `" + *with + "` is not allowed by the open scope: `with` must be one of " +
                            open_with_program_names());
    }
    const auto program = platform::find_on_search_path(*with);
    if (!program) return base::err("failed to open `" + path + "` with `" + *with + "`: program not found");
    auto started = platform::spawn_detached(*program, listed->arguments_for(path));
    if (!started) return base::err("failed to open `" + path + "` with `" + *with + "`: " + started.error());
    return base::ok();
}

}  // namespace plugins::shell
