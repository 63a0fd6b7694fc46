#include "plugins/shell/shell_commands.hpp"

#include "lumen/bridge/command_args.hpp"
#include "lumen/bridge/command_reply.hpp"
#include "plugins/shell/open_path.hpp"

#include <array>
#include <string_view>

namespace plugins::shell {

namespace {

constexpr std::array<std::string_view, 4> kProcessCommands = {"execute", "spawn", "stdin_write", "kill"};

void open(const ShellState& state, const lumen::CommandInvocation& invocation) {
    const lumen::CommandArgs args(invocation);
    const lumen::CommandReplier& replier = invocation.replier;
    auto path = args.text("path");
    if (!path) return lumen::reject_command(replier, std::move(path).error());
    auto with = args.optional_text("with");
    if (!with) return lumen::reject_command(replier, std::move(with).error());
    auto opened = open_path(state, *path, *with);
    if (!opened) return lumen::reject_command(replier, lumen::CommandError::text(std::move(opened).error()));
    lumen::resolve_command(replier, nullptr);
}

void refuse_process_command(const lumen::CommandInvocation& invocation) {
    lumen::reject_command(invocation.replier,
                          lumen::CommandError::text("shell command `" + invocation.message.name +
                                                    "` refused: no shell scope entry allows any program"));
}

}  // namespace

bool handle_shell_command(const ShellState& state, lumen::CommandInvocation& invocation) {
    const std::string& name = invocation.message.name;
    if (name == "open") {
        open(state, invocation);
        return true;
    }
    for (std::string_view process_command : kProcessCommands) {
        if (name == process_command) {
            refuse_process_command(invocation);
            return true;
        }
    }
    return false;
}

}  // namespace plugins::shell
