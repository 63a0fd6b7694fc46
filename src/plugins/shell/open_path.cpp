#include "plugins/shell/open_path.hpp"

#include "platform/default_handler.hpp"
#include "platform/process.hpp"
#include "plugins/shell/open_with_programs.hpp"
#include "support/fatal.hpp"

namespace plugins::shell {

namespace {

// The scope of an open command whose settings give no pattern: web, mail and phone
// addresses, as for the setting `true`.
const OpenPattern& default_open_scope() {
    static const OpenPattern scope = [] {
        auto compiled = OpenPattern::compile(kDefaultOpenPattern);
        if (!compiled) support::fatal("invalid regex " + compiled.error());
        return std::move(compiled).value();
    }();
    return scope;
}

}  // namespace

base::Status<std::string> open_path(const ShellState& state, const std::string& path,
                                       const std::optional<std::string>& with) {
    const OpenPattern& scope = state.open_scope ? *state.open_scope : default_open_scope();
    if (!scope.matches(path)) {
        return base::err("the path `" + path + "` is not allowed by the open scope `" + scope.source() + "`");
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
