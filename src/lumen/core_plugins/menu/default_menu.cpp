/*
 * Builds the default menu bar and stores every entry in the page view's resource table as it is
 * made. StoredEntries records each resource id it adds. Its destructor closes all of them unless
 * keep() was called, and keep() is called only once the top Menu entry is stored, so an early
 * return on a resource limit leaves nothing stored. An entry receives its items when it is made,
 * so items are built first, then submenus from their items, then the menu from its submenus.
 */
#include "lumen/core_plugins/menu/default_menu.hpp"

#include <initializer_list>
#include <utility>
#include <vector>

namespace lumen {

namespace {

using Action = PredefinedMenuAction;
using Made = base::Result<std::shared_ptr<MenuEntry>, ResourceLimitReached>;

// Entries made and stored one by one, all closed again unless the whole menu is made.
class StoredEntries {
public:
    explicit StoredEntries(ResourceTable& resources) : resources_(resources) {}
    StoredEntries(const StoredEntries&) = delete;
    StoredEntries& operator=(const StoredEntries&) = delete;
    // Runs on every return from make_default_menu. Results of close are discarded because a
    // destructor cannot report them.
    ~StoredEntries() {
        if (kept_) return;
        for (ResourceId rid : stored_) (void)resources_.close(rid);
    }

    // The entry gets its text and its items, inserted at position 0, before resources_.add. A
    // failure in either step returns before anything is stored. Only after add succeeds is the id
    // recorded for cleanup. The items passed in are entries this object already stored.
    Made make(MenuKind kind, std::string id, std::string text,
              const std::vector<std::shared_ptr<MenuEntry>>& items = {}) {
        auto entry = MenuEntry::make(resources_, kind, std::move(id));
        if (!entry) return entry;
        if (auto set = (*entry)->set_text(std::move(text)); !set) return base::err(std::move(set).error());
        if (auto held = (*entry)->insert_items(0, items); !held) return base::err(std::move(held).error());
        auto rid = resources_.add(*entry);
        if (!rid) return base::err(std::move(rid).error());
        (*entry)->rid = *rid;
        stored_.push_back(*rid);
        return entry;
    }
    void keep() { kept_ = true; }

private:
    ResourceTable& resources_;
    std::vector<ResourceId> stored_;
    bool kept_ = false;
};

}  // namespace

// Fixed English labels. Separator has an empty label. The return after the switch covers a value
// outside the listed enumerators.
const char* predefined_item_text(PredefinedMenuAction action) {
    switch (action) {
        case Action::Separator: return "";
        case Action::Copy: return "Copy";
        case Action::Cut: return "Cut";
        case Action::Paste: return "Paste";
        case Action::SelectAll: return "Select All";
        case Action::Undo: return "Undo";
        case Action::Redo: return "Redo";
        case Action::Minimize: return "Minimize";
        case Action::Maximize: return "Maximize";
        case Action::Fullscreen: return "Fullscreen";
        case Action::CloseWindow: return "Close Window";
        case Action::Quit: return "Quit";
    }
    return "";
}

base::Result<std::shared_ptr<MenuEntry>, ResourceLimitReached> make_default_menu(ResourceTable& resources,
                                                                                 const std::string& menu_id) {
    StoredEntries stored(resources);
    // Ids are built by joining parts with "-". With menu_id "menu-item-7", the Edit submenu's id
    // is "menu-item-7-Edit" and its Undo item's id is "menu-item-7-Edit-Undo".
    const auto submenu = [&stored, &menu_id](const char* text, std::initializer_list<Action> actions) -> Made {
        const std::string id = menu_id + "-" + text;
        std::vector<std::shared_ptr<MenuEntry>> items;
        for (Action action : actions) {
            auto item = stored.make(MenuKind::Predefined, id + "-" + predefined_item_text(action),
                                    predefined_item_text(action));
            // Items already made stay recorded in `stored` and are closed by its destructor when
            // this failure is returned.
            if (!item) return item;
            (*item)->action = action;
            items.push_back(std::move(item).value());
        }
        return stored.make(MenuKind::Submenu, id, text, items);
    };
    std::vector<std::shared_ptr<MenuEntry>> submenus;
    // The braced list evaluates all three submenu calls, left to right, before the loop checks any
    // result. So all three are attempted even when one fails, and the loop returns the first
    // failure it finds.
    for (auto made : {submenu("File", {Action::CloseWindow, Action::Quit}),
                      submenu("Edit", {Action::Undo, Action::Redo, Action::Separator, Action::Cut, Action::Copy,
                                       Action::Paste, Action::Separator, Action::SelectAll}),
                      submenu("Window", {Action::Minimize, Action::Maximize, Action::Fullscreen, Action::Separator,
                                         Action::CloseWindow})}) {
        if (!made) return made;
        submenus.push_back(std::move(made).value());
    }
    // The root Menu has empty text. Storing it is the last step that can fail, so keep() follows
    // it directly.
    auto menu = stored.make(MenuKind::Menu, menu_id, "", submenus);
    if (menu) stored.keep();
    return menu;
}

}  // namespace lumen
