// Reading a menu accelerator as pages write it: modifiers and one key joined by "+",
// for example "CmdOrCtrl+Shift+K" or "Alt+F4".
#pragma once

#include "lumen/menu_backend.hpp"
#include "base/result.hpp"

#include <string>
#include <string_view>

namespace lumen {

// Modifiers, in any letter case: CmdOrCtrl, CommandOrControl, Cmd, Command, Ctrl, Control,
// Shift, Alt, Option, Super, Meta. The key is the last part ("Plus" stands for "+").
base::Result<MenuAccelerator, std::string> read_menu_accelerator(std::string_view text);

}  // namespace lumen
