// The menu plug-in's commands: menus and items kept in the page view's resource table,
// their items and states, shown as a popup or as a window's menu bar through the
// platform's menus.
#pragma once

#include "lumen/bridge/command_invocation.hpp"
#include "lumen/core_plugins/menu/menu_entry.hpp"
#include "lumen/menu_backend.hpp"
#include "lumen/window.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace lumen {

// The longest text or id a menu item takes, in bytes.
inline constexpr std::size_t kMaxMenuTextBytes = 4096;

// The menus shown as menu bars, by window label.
using WindowMenus = std::map<std::string, std::weak_ptr<MenuEntry>>;

struct MenuServices {
    MenuBackend* backend = nullptr;  // null: nothing can be shown
    std::function<std::shared_ptr<MainWindow>(const std::string& label)> find_window;
    WindowMenus* window_menus = nullptr;
};

// Takes the menu plug-in's commands; returns false for any other command. Main thread only.
bool handle_menu_command(const MenuServices& services, CommandInvocation& invocation);

}  // namespace lumen
