// Menus on GTK 3: popups over a window and menu bars above its page view.
#pragma once

#include "lumen/menu_backend.hpp"

#include <functional>

namespace lumen::gtk {

class GtkMenuBackend final : public MenuBackend {
public:
    // `quit` carries out the predefined Quit item.
    explicit GtkMenuBackend(std::function<void()> quit) : quit_(std::move(quit)) {}

    base::Status<std::string> popup(MainWindow& window, std::vector<NativeMenuItem> items,
                                    std::optional<MenuPosition> at) override;
    base::Status<std::string> set_window_menu(MainWindow& window,
                                              std::optional<std::vector<NativeMenuItem>> items) override;

private:
    std::function<void()> quit_;
};

}  // namespace lumen::gtk
