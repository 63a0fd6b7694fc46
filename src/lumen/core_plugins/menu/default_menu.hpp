// The default menu: File, Edit and Window submenus of predefined items.
#pragma once

#include "lumen/bridge/resource_table.hpp"
#include "lumen/core_plugins/menu/menu_entry.hpp"

#include <memory>

namespace lumen {

// A predefined item's label when the page gives none.
const char* predefined_item_text(PredefinedMenuAction action);

// Makes the default menu with every submenu and item stored in `resources`; when the page
// view has no room for all of them, none is stored.
base::Result<std::shared_ptr<MenuEntry>, ResourceLimitReached> make_default_menu(ResourceTable& resources,
                                                                                 const std::string& menu_id);

}  // namespace lumen
