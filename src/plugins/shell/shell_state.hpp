// What the shell plug-in keeps for the running application: a handle on it, the child
// processes its commands started, and the open scope.
#pragma once

#include "lumen/application.hpp"
#include "plugins/shell/open_pattern.hpp"
#include "base/result.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace plugins::shell {

// A running child process started by a shell command.
class ShellChild {
public:
    virtual ~ShellChild() = default;
    // Asks the process to end.
    virtual base::Status<std::string> kill() = 0;
};

using ChildMap = std::map<std::uint32_t, std::unique_ptr<ShellChild>>;

// Children by process id, behind their own lock.
class ChildProcessTable {
public:
    void insert(std::uint32_t pid, std::unique_ptr<ShellChild> child);
    // Removes and returns every child, leaving the table empty.
    ChildMap take_all();
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    ChildMap children_;
};

struct ShellState {
    explicit ShellState(lumen::ApplicationHandle app_in, std::optional<OpenPattern> scope)
        : app(std::move(app_in)), open_scope(std::move(scope)) {}

    lumen::ApplicationHandle app;
    ChildProcessTable children;
    std::optional<OpenPattern> open_scope;  // none: open takes web, mail and phone addresses only
};

}  // namespace plugins::shell
