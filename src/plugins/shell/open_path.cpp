#include "plugins/shell/open_path.hpp"

#include "platform/default_handler.hpp"
#include "platform/process.hpp"

#include <filesystem>

namespace plugins::shell {

namespace {

std::optional<std::filesystem::path> locate_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return std::filesystem::path(name);
    return platform::find_on_search_path(name);
}

}  // namespace

base::Status<std::string> open_path(const ShellState& state, const std::string& path,
                                       const std::optional<std::string>& with) {
    if (state.open_scope && !state.open_scope->matches(path)) {
        return base::err("the path `" + path + "` is not allowed by the open scope `" +
                            state.open_scope->source() + "`");
    }
    if (!with) {
        auto opened = platform::open_with_default_handler(path);
        if (!opened) return base::err("failed to open `" + path + "`: " + opened.error());
        return base::ok();
    }
    const auto program = locate_program(*with);
    if (!program) return base::err("failed to open `" + path + "` with `" + *with + "`: program not found");
    auto started = platform::spawn_detached(*program, {path});
    if (!started) return base::err("failed to open `" + path + "` with `" + *with + "`: " + started.error());
    return base::ok();
}

}  // namespace plugins::shell
