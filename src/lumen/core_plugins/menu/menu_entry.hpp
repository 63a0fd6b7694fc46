// A page's menu or menu item, kept in its page view's resource table. Menus and submenus
// hold their items; an item may sit in several menus. Used on the main thread only.
#pragma once

#include "lumen/bridge/page_channel.hpp"
#include "lumen/bridge/resource_table.hpp"
#include "lumen/icon_image.hpp"
#include "lumen/menu_backend.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

enum class MenuKind { Menu, Submenu, MenuItem, Check, Icon, Predefined };

// The kind's name as pages write it: "Menu", "Submenu", "MenuItem", "Check", "Icon", "Predefined".
std::string_view menu_kind_name(MenuKind kind);
std::optional<MenuKind> menu_kind_named(std::string_view name);

class MenuEntry final : public Resource {
public:
    MenuEntry(MenuKind kind_in, std::string id_in) : kind(kind_in), id(std::move(id_in)) {}

    bool holds_items() const { return kind == MenuKind::Menu || kind == MenuKind::Submenu; }

    const MenuKind kind;
    std::string id;  // the page's name for it, unique only if the page keeps it so
    ResourceId rid = 0;  // its id in the page view's resource table
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::optional<MenuAccelerator> accelerator;
    std::optional<IconImage> icon;
    PredefinedMenuAction action = PredefinedMenuAction::Separator;
    std::vector<std::shared_ptr<MenuEntry>> items;
    std::optional<PageChannel> handler;  // told the id when the item is activated
};

}  // namespace lumen
