// A page's menu or menu item, kept in its page view's resource table. Menus and submenus
// hold their items; an item may sit in several menus. Its texts and its places in menus
// are charged to the page view's bounds for as long as it lives. Used on the main thread
// only.
#pragma once

#include "lumen/bridge/page_channel.hpp"
#include "lumen/bridge/resource_table.hpp"
#include "lumen/core_plugins/image/image_resource.hpp"
#include "lumen/menu_backend.hpp"

#include <cstddef>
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
    // An entry with no text and no items, its id charged to `resources`' menu text bound;
    // not yet stored in the table.
    static base::Result<std::shared_ptr<MenuEntry>, ResourceLimitReached> make(ResourceTable& resources, MenuKind kind,
                                                                              std::string id);

    MenuEntry(MenuKind kind_in, std::string id_in, ResourceCharge text_bytes, ResourceCharge places)
        : kind(kind_in), id(std::move(id_in)), text_bytes_(std::move(text_bytes)), places_(std::move(places)) {}

    bool holds_items() const { return kind == MenuKind::Menu || kind == MenuKind::Submenu; }
    const std::string& text() const { return text_; }
    const std::vector<std::shared_ptr<MenuEntry>>& items() const { return items_; }

    // Refused, with nothing changed, when the page view has no room left.
    base::Status<ResourceLimitReached> set_text(std::string text);
    base::Status<ResourceLimitReached> insert_items(std::size_t position,
                                                    const std::vector<std::shared_ptr<MenuEntry>>& added);
    void erase_item(std::size_t position);

    const MenuKind kind;
    const std::string id;  // the page's name for it, unique only if the page keeps it so
    ResourceId rid = 0;    // its id in the page view's resource table
    bool enabled = true;
    bool checked = false;
    std::optional<MenuAccelerator> accelerator;
    std::shared_ptr<const ImageResource> icon;
    PredefinedMenuAction action = PredefinedMenuAction::Separator;
    std::optional<PageChannel> handler;  // told the id when the item is activated

private:
    std::string text_;
    std::vector<std::shared_ptr<MenuEntry>> items_;
    ResourceCharge text_bytes_;  // of `id` and `text_`
    ResourceCharge places_;      // one for each of `items_`
};

}  // namespace lumen
