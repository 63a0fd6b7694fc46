// The native tree of a page's menu, built afresh each time the menu is shown.
#pragma once

#include "lumen/core_plugins/menu/menu_entry.hpp"
#include "lumen/menu_backend.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace lumen {

// Submenus nested deeper than this are left out of what is shown.
inline constexpr int kMaxShownMenuDepth = 16;
// Items past this many, counted over the whole tree (an item shown twice counts twice),
// are left out too.
inline constexpr int kMaxShownMenuItems = 4096;

// Called when an item is activated, after a check item has toggled.
using MenuItemActivated = std::function<void(const std::shared_ptr<MenuEntry>&)>;

// The items of `menu` (a Menu or Submenu), whose activation toggles a check item, tells
// the item's handler its id and then calls `activated`.
std::vector<NativeMenuItem> native_menu_items(const MenuEntry& menu, const MenuItemActivated& activated);

}  // namespace lumen
