#include "lumen/clean_up.hpp"

#include <vector>

namespace lumen {

void clean_up_before_exit(const ApplicationHandle& handle) {
    std::vector<std::shared_ptr<MainWindow>> windows;
    {
        AppShared& shared = handle.shared();
        std::lock_guard guard(shared.windows_mutex);
        for (const auto& [label, window] : shared.windows) windows.push_back(window);
    }
    for (const auto& window : windows) window->page_view()->resources().clear();
}

}  // namespace lumen
