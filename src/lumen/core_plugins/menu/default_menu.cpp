#include "lumen/core_plugins/menu/default_menu.hpp"

#include <initializer_list>
#include <utility>

namespace lumen {

namespace {

using Action = PredefinedMenuAction;

std::shared_ptr<MenuEntry> stored(ResourceTable& resources, std::shared_ptr<MenuEntry> entry) {
    entry->rid = resources.add(entry);
    return entry;
}

}  // namespace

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

std::shared_ptr<MenuEntry> make_default_menu(ResourceTable& resources, const std::string& menu_id) {
    const auto submenu = [&resources, &menu_id](const char* text, std::initializer_list<Action> actions) {
        auto menu = std::make_shared<MenuEntry>(MenuKind::Submenu, menu_id + "-" + text);
        menu->text = text;
        for (Action action : actions) {
            auto item = std::make_shared<MenuEntry>(MenuKind::Predefined, menu->id + "-" + predefined_item_text(action));
            item->action = action;
            item->text = predefined_item_text(action);
            menu->items.push_back(stored(resources, std::move(item)));
        }
        return stored(resources, std::move(menu));
    };
    auto menu = std::make_shared<MenuEntry>(MenuKind::Menu, menu_id);
    menu->items = {
        submenu("File", {Action::CloseWindow, Action::Quit}),
        submenu("Edit", {Action::Undo, Action::Redo, Action::Separator, Action::Cut, Action::Copy, Action::Paste,
                         Action::Separator, Action::SelectAll}),
        submenu("Window", {Action::Minimize, Action::Maximize, Action::Fullscreen, Action::Separator,
                           Action::CloseWindow}),
    };
    return stored(resources, std::move(menu));
}

}  // namespace lumen
