// Native menus, as the shell hands them to the platform: a value tree built from a page's
// menu each time it is shown, whose items call back when activated.
#pragma once

#include "lumen/icon_image.hpp"
#include "lumen/window.hpp"
#include "base/result.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumen {

// Items whose action the platform carries out itself.
enum class PredefinedMenuAction {
    Separator,
    Copy,
    Cut,
    Paste,
    SelectAll,
    Undo,
    Redo,
    Minimize,
    Maximize,
    Fullscreen,
    CloseWindow,
    Quit,
};

// A key with its modifiers; `key` is a letter or digit, a punctuation character, "F1" to
// "F24", or one of Enter, Space, Tab, Escape, Backspace, Delete, Insert, Home, End, PageUp,
// PageDown, Up, Down, Left, Right.
struct MenuAccelerator {
    bool primary = false;  // Control here, Command on macOS
    bool control = false;
    bool shift = false;
    bool alt = false;
    bool super = false;
    std::string key;
    friend bool operator==(const MenuAccelerator&, const MenuAccelerator&) = default;
};

struct NativeMenuItem {
    enum class Kind { Submenu, Item, Check, Predefined };
    Kind kind = Kind::Item;
    std::string text;  // the label; a "_" marks the mnemonic as GTK and the page write it
    bool enabled = true;
    bool checked = false;                    // Check
    std::optional<MenuAccelerator> accelerator;
    std::optional<IconImage> icon;
    PredefinedMenuAction action = PredefinedMenuAction::Separator;  // Predefined
    std::vector<NativeMenuItem> items;                              // Submenu
    std::function<void()> on_activate;                              // Item and Check
};

// Where a popup opens, in logical pixels from the window's top-left corner.
struct MenuPosition {
    double x = 0;
    double y = 0;
};

class MenuBackend {
public:
    virtual ~MenuBackend() = default;
    // Shows `items` as a context menu over `window`, at `at` or else at the pointer; main
    // thread only. Fails when the window is gone or the platform cannot show it.
    virtual base::Status<std::string> popup(MainWindow& window, std::vector<NativeMenuItem> items,
                                            std::optional<MenuPosition> at) = 0;
    // Makes `items` the window's menu bar, replacing the one it had; none removes it.
    virtual base::Status<std::string> set_window_menu(MainWindow& window,
                                                      std::optional<std::vector<NativeMenuItem>> items) = 0;
};

}  // namespace lumen
