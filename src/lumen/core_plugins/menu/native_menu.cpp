/*
 * Turns a page's menu tree into the platform's native items, walking submenus recursively under a
 * depth limit and an item budget shared by the whole walk. Each plain, check or icon item gets an
 * activation callback that holds only a weak reference, so a shown menu does not keep its entry
 * alive.
 */
#include "lumen/core_plugins/menu/native_menu.hpp"

namespace lumen {

namespace {

void activate(const std::weak_ptr<MenuEntry>& weak, const MenuItemActivated& activated) {
    const auto entry = weak.lock();
    if (!entry) return;
    // A check item toggles before its handler and the callback run, so both see the new state.
    if (entry->kind == MenuKind::Check) entry->checked = !entry->checked;
    if (entry->handler) entry->handler->send(entry->id);
    if (activated) activated(entry);
}

struct Budget {
    int items_left = kMaxShownMenuItems;
};

std::vector<NativeMenuItem> items_of(const MenuEntry& menu, const MenuItemActivated& activated, int depth,
                                     Budget& budget) {
    std::vector<NativeMenuItem> items;
    for (const auto& entry : menu.items()) {
        // The budget is taken before a submenu can be skipped for depth, so a dropped deep submenu
        // still uses up one item.
        if (budget.items_left-- <= 0) break;
        NativeMenuItem item;
        item.text = entry->text();
        item.enabled = entry->enabled;
        item.checked = entry->checked;
        item.accelerator = entry->accelerator;
        if (entry->icon) item.icon = entry->icon->borrowed();
        switch (entry->kind) {
            case MenuKind::Menu:
            case MenuKind::Submenu:
                if (depth >= kMaxShownMenuDepth) continue;
                item.kind = NativeMenuItem::Kind::Submenu;
                item.items = items_of(*entry, activated, depth + 1, budget);
                break;
            case MenuKind::Predefined:
                item.kind = NativeMenuItem::Kind::Predefined;
                item.action = entry->action;
                break;
            case MenuKind::Check:
            case MenuKind::MenuItem:
            case MenuKind::Icon:
                item.kind = entry->kind == MenuKind::Check ? NativeMenuItem::Kind::Check : NativeMenuItem::Kind::Item;
                item.on_activate = [weak = std::weak_ptr<MenuEntry>(entry), activated] { activate(weak, activated); };
                break;
        }
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

std::vector<NativeMenuItem> native_menu_items(const MenuEntry& menu, const MenuItemActivated& activated) {
    Budget budget;
    // The top level counts as depth 1, so items at the 16th level are still shown but submenus
    // found there are dropped.
    return items_of(menu, activated, 1, budget);
}

}  // namespace lumen
