#include "plugins/shell/shell_state.hpp"

namespace plugins::shell {

void ChildProcessTable::insert(std::uint32_t pid, std::unique_ptr<ShellChild> child) {
    std::lock_guard guard(mutex_);
    children_[pid] = std::move(child);
}

ChildMap ChildProcessTable::take_all() {
    std::lock_guard guard(mutex_);
    return std::exchange(children_, {});
}

std::size_t ChildProcessTable::size() const {
    std::lock_guard guard(mutex_);
    return children_.size();
}

}  // namespace plugins::shell
