/*
 * Handles the page's menu commands by name. handle_menu_command picks a handler. Each handler
 * reads its arguments through CommandArgs, finds entries in the page view's resource table, and
 * returns JSON or a CommandError, which is sent back as the reply. Entries are shared pointers
 * held by the table, so an entry placed in a menu is the same object the page can still change by
 * rid. Menus installed as window menu bars are recorded as weak references in
 * services.window_menus. After a successful change, every recorded bar is rebuilt through
 * native_menu_items so the change appears on screen.
 */
#include "lumen/core_plugins/menu/menu_commands.hpp"

#include "lumen/bridge/command_args.hpp"
#include "lumen/bridge/command_reply.hpp"
#include "lumen/core_plugins/image/image_resource.hpp"
#include "lumen/core_plugins/menu/default_menu.hpp"
#include "lumen/core_plugins/menu/menu_accelerator.hpp"
#include "lumen/core_plugins/menu/native_menu.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <set>
#include <utility>

namespace lumen {

namespace {

using Outcome = CommandOutcome;
using Entry = std::shared_ptr<MenuEntry>;
using ItemRef = std::pair<ResourceId, std::string>;
template <class T>
using Read = base::Result<T, CommandError>;

// The names pages write in "item" for a Predefined entry. They differ from the displayed labels:
// "SelectAll" here, "Select All" from predefined_item_text.
constexpr std::array<std::pair<PredefinedMenuAction, std::string_view>, 12> kPredefinedNames{{
    {PredefinedMenuAction::Separator, "Separator"},
    {PredefinedMenuAction::Copy, "Copy"},
    {PredefinedMenuAction::Cut, "Cut"},
    {PredefinedMenuAction::Paste, "Paste"},
    {PredefinedMenuAction::SelectAll, "SelectAll"},
    {PredefinedMenuAction::Undo, "Undo"},
    {PredefinedMenuAction::Redo, "Redo"},
    {PredefinedMenuAction::Minimize, "Minimize"},
    {PredefinedMenuAction::Maximize, "Maximize"},
    {PredefinedMenuAction::Fullscreen, "Fullscreen"},
    {PredefinedMenuAction::CloseWindow, "CloseWindow"},
    {PredefinedMenuAction::Quit, "Quit"},
}};

// The commands that exist for macOS's application menus only.
constexpr std::array<std::string_view, 3> kMacOnlyCommands{"set_as_app_menu", "set_as_help_menu_for_nsapp",
                                                           "set_as_windows_menu_for_nsapp"};

CommandError failure(std::string text) { return CommandError::text(std::move(text)); }

// The [rid, id, kind name] triple that identifies an entry in replies.
nlohmann::json reference(const MenuEntry& entry) {
    return nlohmann::json::array({entry.rid, entry.id, menu_kind_name(entry.kind)});
}

ResourceTable& resources(const CommandInvocation& invocation) { return invocation.message.page_view->resources(); }

// The menu entry `rid` names; when the page names a kind too, it must be the entry's.
Read<Entry> find_entry(const CommandInvocation& invocation, ResourceId rid, std::optional<std::string_view> kind) {
    auto entry = resources(invocation).get<MenuEntry>(rid);
    if (!entry) return base::err(failure(entry.error().message()));
    // A kind mismatch is reported with the same invalid-rid message as an unknown rid.
    if (kind && menu_kind_name((*entry)->kind) != *kind) return base::err(failure(InvalidResourceId{rid}.message()));
    return std::move(entry).value();
}

// The entry of members "rid" and "kind".
Read<Entry> target(const CommandArgs& args) {
    auto rid = args.required<ResourceId>("rid");
    if (!rid) return base::err(std::move(rid).error());
    auto kind = args.optional<std::string>("kind");
    if (!kind) return base::err(std::move(kind).error());
    return find_entry(args.invocation(), *rid, *kind);
}

// Measures bytes, not characters, so multi-byte UTF-8 text reaches the limit sooner.
Read<std::string> bounded_text(const CommandArgs& args, std::string_view key, std::string text) {
    if (text.size() > kMaxMenuTextBytes) {
        return base::err(failure("invalid args `" + std::string(key) + "` for command `" + args.invocation().message.name +
                                 "`: the text holds " + std::to_string(text.size()) + " bytes, at most " +
                                 std::to_string(kMaxMenuTextBytes) + " are taken"));
    }
    return text;
}

// True when `to` is `from` itself or any entry reachable through items. The search is depth-first.
// The seen set skips an entry reached again through another path, so a submenu shared by several
// menus is walked only once.
bool reaches(const MenuEntry& from, const MenuEntry& to) {
    // Iterative, so that a deep chain of submenus cannot exhaust the stack.
    std::vector<const MenuEntry*> pending{&from};
    std::set<const MenuEntry*> seen;
    while (!pending.empty()) {
        const MenuEntry* entry = pending.back();
        pending.pop_back();
        if (entry == &to) return true;
        if (!seen.insert(entry).second) continue;
        for (const auto& item : entry->items()) pending.push_back(item.get());
    }
    return false;
}

// The entries of member `key`, a list of [rid, kind] pairs, each fit to go into `menu`.
Read<std::vector<Entry>> item_list(const CommandArgs& args, std::string_view key, const MenuEntry* menu) {
    auto refs = args.required<std::vector<ItemRef>>(key);
    if (!refs) return base::err(std::move(refs).error());
    std::vector<Entry> items;
    for (const auto& [rid, kind] : *refs) {
        auto item = find_entry(args.invocation(), rid, kind);
        if (!item) return base::err(std::move(item).error());
        // A Menu can only be a root, such as a menu bar or popup.
        if ((*item)->kind == MenuKind::Menu) return base::err(failure("a Menu cannot be an item; use a Submenu"));
        // Prevents cycles. Adding submenu A into B when B already lies inside A gives reaches(A,
        // B) true, so it is refused, as is adding B to itself. `menu` is null for a new entry,
        // which nothing can hold yet.
        if (menu != nullptr && reaches(**item, *menu)) {
            return base::err(failure("a submenu cannot hold itself or a menu that holds it"));
        }
        items.push_back(std::move(item).value());
    }
    return items;
}

// The image of member "icon", shared with the resource table; none when not given.
Read<std::shared_ptr<const ImageResource>> icon_argument(const CommandArgs& args) {
    auto rid = args.optional<ResourceId>("icon");
    if (!rid) return base::err(std::move(rid).error());
    // When "icon" is absent, this returns an empty pointer. set_icon stores that pointer, which
    // clears the icon.
    if (!*rid) return std::shared_ptr<const ImageResource>();
    auto image = resources(args.invocation()).get<ImageResource>(**rid);
    if (!image) return base::err(failure(image.error().message()));
    return std::shared_ptr<const ImageResource>(std::move(image).value());
}

CommandError limit_reached(const ResourceLimitReached& reached) { return failure(reached.message()); }

// When "accelerator" is absent, this returns an empty optional, so set_accelerator without one
// clears the accelerator.
Read<std::optional<MenuAccelerator>> accelerator_argument(const CommandArgs& args) {
    auto text = args.optional<std::string>("accelerator");
    if (!text) return base::err(std::move(text).error());
    if (!*text) return std::optional<MenuAccelerator>();
    auto accelerator = read_menu_accelerator(**text);
    if (!accelerator) return base::err(failure(std::move(accelerator).error()));
    return std::optional<MenuAccelerator>(std::move(accelerator).value());
}

// Names match exactly, including case. The error names the command `new` because only new_entry
// reads this argument.
Read<PredefinedMenuAction> predefined_argument(const CommandArgs& args) {
    auto name = args.required<std::string>("item");
    if (!name) return base::err(std::move(name).error());
    for (const auto& [action, text] : kPredefinedNames) {
        if (text == *name) return action;
    }
    std::string known;
    for (const auto& [action, text] : kPredefinedNames) known += (known.empty() ? "`" : ", `") + std::string(text) + "`";
    return base::err(failure("invalid args `item` for command `new`: unknown predefined item `" + *name +
                             "`, expected one of " + known));
}

// A single process-wide atomic counter starting at 1 produces "menu-item-1", "menu-item-2" and so
// on, distinct across threads and page views.
std::string generated_id() {
    static std::atomic<std::uint64_t> next{1};
    return "menu-item-" + std::to_string(next.fetch_add(1));
}

// The entry is made first and stored in the table last, so any failed argument returns before the
// table holds it. The reply is [rid, id].
Outcome new_entry(const CommandArgs& args) {
    auto kind_name = args.required<std::string>("kind");
    if (!kind_name) return base::err(std::move(kind_name).error());
    const std::optional<MenuKind> kind = menu_kind_named(*kind_name);
    if (!kind) {
        return base::err(failure("invalid args `kind` for command `new`: unknown variant `" + *kind_name +
                                 "`, expected one of `Menu`, `Submenu`, `MenuItem`, `Check`, `Icon`, `Predefined`"));
    }
    auto id = args.optional<std::string>("id");
    if (!id) return base::err(std::move(id).error());
    if (*id) {
        auto bounded = bounded_text(args, "id", std::move(**id));
        if (!bounded) return base::err(std::move(bounded).error());
        *id = std::move(bounded).value();
    }
    // value_or evaluates its argument eagerly, so the counter advances even when the page gives an
    // id.
    auto made = MenuEntry::make(resources(args.invocation()), *kind, id->value_or(generated_id()));
    if (!made) return base::err(limit_reached(made.error()));
    const Entry entry = std::move(made).value();

    // A Predefined entry takes its default label first, so a "text" argument read below can
    // replace it.
    if (*kind == MenuKind::Predefined) {
        auto action = predefined_argument(args);
        if (!action) return base::err(std::move(action).error());
        entry->action = *action;
        if (auto set = entry->set_text(predefined_item_text(*action)); !set) return base::err(limit_reached(set.error()));
    }
    auto text = args.optional<std::string>("text");
    if (!text) return base::err(std::move(text).error());
    if (*text) {
        auto bounded = bounded_text(args, "text", std::move(**text));
        if (!bounded) return base::err(std::move(bounded).error());
        if (auto set = entry->set_text(std::move(bounded).value()); !set) return base::err(limit_reached(set.error()));
    }
    auto enabled = args.optional<bool>("enabled");
    if (!enabled) return base::err(std::move(enabled).error());
    entry->enabled = enabled->value_or(true);
    auto checked = args.optional<bool>("checked");
    if (!checked) return base::err(std::move(checked).error());
    // Forced to false for every kind but Check, whatever the page sends.
    entry->checked = *kind == MenuKind::Check && checked->value_or(false);
    auto accelerator = accelerator_argument(args);
    if (!accelerator) return base::err(std::move(accelerator).error());
    entry->accelerator = std::move(accelerator).value();
    auto icon = icon_argument(args);
    if (!icon) return base::err(std::move(icon).error());
    // The icon is read, and must name an image, for every kind, but it is kept only for Icon
    // entries.
    if (*kind == MenuKind::Icon) entry->icon = std::move(icon).value();
    // Presence is checked on the raw JSON so that the member may be omitted. item_list then reads
    // it with no target menu, because the new entry is inside nothing.
    if (entry->holds_items()) {
        auto present = args.optional<nlohmann::json>("items");
        if (!present) return base::err(std::move(present).error());
        if (*present) {
            auto items = item_list(args, "items", nullptr);
            if (!items) return base::err(std::move(items).error());
            if (auto held = entry->insert_items(0, *items); !held) return base::err(limit_reached(held.error()));
        }
    }
    auto handler = args.optional<std::string>("handler");
    if (!handler) return base::err(std::move(handler).error());
    // The presence of the member, read as a string, decides; args.channel then reads it as a
    // channel.
    if (*handler) {
        auto channel = args.channel("handler");
        if (!channel) return base::err(std::move(channel).error());
        entry->handler = std::move(channel).value();
    }
    // Stored only after every argument was accepted.
    auto rid = resources(args.invocation()).add(entry);
    if (!rid) return base::err(limit_reached(rid.error()));
    entry->rid = *rid;
    return nlohmann::json::array({entry->rid, entry->id});
}

// Accepts only kinds that hold items; any other kind is refused with its kind name.
Read<Entry> menu_target(const CommandArgs& args) {
    auto menu = target(args);
    if (!menu) return base::err(std::move(menu).error());
    if (!(*menu)->holds_items()) {
        return base::err(failure("a " + std::string(menu_kind_name((*menu)->kind)) + " holds no items"));
    }
    return menu;
}

// "append" inserts at the end and "prepend" at 0. "insert" takes "position" from 0 to the item
// count inclusive: with 3 items, 3 appends and 4 is refused. `items` is read only before
// insert_items changes the list.
Outcome add_items(const CommandArgs& args, std::string_view command) {
    auto menu = menu_target(args);
    if (!menu) return base::err(std::move(menu).error());
    const auto& items = (*menu)->items();
    std::size_t position = command == "prepend" ? 0 : items.size();
    if (command == "insert") {
        auto at = args.required<std::uint32_t>("position");
        if (!at) return base::err(std::move(at).error());
        if (*at > items.size()) {
            return base::err(failure("position " + std::to_string(*at) + " is past the end of the menu's " +
                                     std::to_string(items.size()) + " items"));
        }
        position = *at;
    }
    auto added = item_list(args, "items", menu->get());
    if (!added) return base::err(std::move(added).error());
    if (auto held = (*menu)->insert_items(position, *added); !held) return base::err(limit_reached(held.error()));
    return nlohmann::json(nullptr);
}

// Matches by pointer identity, so only the same entry counts, not one with the same id. Only the
// first occurrence is erased.
Outcome remove_item(const CommandArgs& args) {
    auto menu = menu_target(args);
    if (!menu) return base::err(std::move(menu).error());
    auto ref = args.required<ItemRef>("item");
    if (!ref) return base::err(std::move(ref).error());
    auto item = find_entry(args.invocation(), ref->first, ref->second);
    if (!item) return base::err(std::move(item).error());
    const auto& items = (*menu)->items();
    const auto found = std::find(items.begin(), items.end(), *item);
    if (found == items.end()) return base::err(failure("the item is not in this menu"));
    (*menu)->erase_item(static_cast<std::size_t>(found - items.begin()));
    return nlohmann::json(nullptr);
}

// A position past the end is not an error and replies null. Otherwise the reply is the removed
// entry's reference.
Outcome remove_item_at(const CommandArgs& args) {
    auto menu = menu_target(args);
    if (!menu) return base::err(std::move(menu).error());
    auto position = args.required<std::uint32_t>("position");
    if (!position) return base::err(std::move(position).error());
    const auto& items = (*menu)->items();
    if (*position >= items.size()) return nlohmann::json(nullptr);
    // Copied out, because the element that `items` refers to is erased on the next line.
    const Entry removed = items[*position];
    (*menu)->erase_item(*position);
    return reference(*removed);
}

Outcome list_items(const CommandArgs& args) {
    auto menu = menu_target(args);
    if (!menu) return base::err(std::move(menu).error());
    nlohmann::json list = nlohmann::json::array();
    for (const auto& item : (*menu)->items()) list.push_back(reference(*item));
    return list;
}

// Looks at direct items only, not inside submenus, and returns the first item with that id.
Outcome get_item(const CommandArgs& args) {
    auto menu = menu_target(args);
    if (!menu) return base::err(std::move(menu).error());
    auto id = args.required<std::string>("id");
    if (!id) return base::err(std::move(id).error());
    for (const auto& item : (*menu)->items()) {
        if (item->id == *id) return reference(*item);
    }
    return nlohmann::json(nullptr);
}

// The entry for a state command, refused for kinds that lack the state.
Read<Entry> stateful_target(const CommandArgs& args, const std::vector<MenuKind>& kinds, std::string_view state) {
    auto entry = target(args);
    if (!entry) return base::err(std::move(entry).error());
    if (std::find(kinds.begin(), kinds.end(), (*entry)->kind) == kinds.end()) {
        return base::err(failure("a " + std::string(menu_kind_name((*entry)->kind)) + " has no " + std::string(state)));
    }
    return entry;
}

// Every kind except Menu.
const std::vector<MenuKind> kLabelled{MenuKind::Submenu, MenuKind::MenuItem, MenuKind::Check, MenuKind::Icon,
                                      MenuKind::Predefined};
// The kinds that accept set_accelerator.
const std::vector<MenuKind> kKeyed{MenuKind::MenuItem, MenuKind::Check, MenuKind::Icon};

// Getters reply with the value at once; setters fall through to a null reply. Any name not matched
// earlier takes the set_icon branch, and handle_menu_command passes only the eight state commands
// here.
Outcome entry_state(const CommandArgs& args, std::string_view command) {
    if (command == "text" || command == "set_text") {
        auto entry = stateful_target(args, kLabelled, "text");
        if (!entry) return base::err(std::move(entry).error());
        if (command == "text") return nlohmann::json((*entry)->text());
        auto text = args.required<std::string>("text");
        if (!text) return base::err(std::move(text).error());
        auto bounded = bounded_text(args, "text", std::move(text).value());
        if (!bounded) return base::err(std::move(bounded).error());
        if (auto set = (*entry)->set_text(std::move(bounded).value()); !set) return base::err(limit_reached(set.error()));
    } else if (command == "is_enabled" || command == "set_enabled") {
        auto entry = stateful_target(args, kLabelled, "enabled state");
        if (!entry) return base::err(std::move(entry).error());
        if (command == "is_enabled") return nlohmann::json((*entry)->enabled);
        auto enabled = args.required<bool>("enabled");
        if (!enabled) return base::err(std::move(enabled).error());
        (*entry)->enabled = *enabled;
    } else if (command == "is_checked" || command == "set_checked") {
        auto entry = stateful_target(args, {MenuKind::Check}, "checked state");
        if (!entry) return base::err(std::move(entry).error());
        if (command == "is_checked") return nlohmann::json((*entry)->checked);
        auto checked = args.required<bool>("checked");
        if (!checked) return base::err(std::move(checked).error());
        (*entry)->checked = *checked;
    } else if (command == "set_accelerator") {
        auto entry = stateful_target(args, kKeyed, "accelerator");
        if (!entry) return base::err(std::move(entry).error());
        auto accelerator = accelerator_argument(args);
        if (!accelerator) return base::err(std::move(accelerator).error());
        (*entry)->accelerator = std::move(accelerator).value();
    } else {  // set_icon
        auto entry = stateful_target(args, {MenuKind::Icon}, "icon");
        if (!entry) return base::err(std::move(entry).error());
        auto icon = icon_argument(args);
        if (!icon) return base::err(std::move(icon).error());
        (*entry)->icon = std::move(icon).value();
    }
    return nlohmann::json(nullptr);
}

// Defaults to the calling page view's own window label. When services.find_window is unset, every
// lookup fails with "not found".
Read<std::shared_ptr<MainWindow>> window_argument(const MenuServices& services, const CommandArgs& args) {
    auto label = args.optional<std::string>("window");
    if (!label) return base::err(std::move(label).error());
    const std::string name = label->value_or(args.invocation().message.page_view->window_label());
    // The ternary makes both branches shared pointers, so an unset find_window yields null.
    auto window = services.find_window ? services.find_window(name) : nullptr;
    if (!window) return base::err(failure("window `" + name + "` not found"));
    return window;
}

// When "at" is absent, this returns an empty optional. Otherwise both x and y must be numbers no
// larger than 1e6 in absolute size: {"x": 10, "y": 20} is accepted; {"x": "10", "y": 20} and {"x":
// 2e6, "y": 0} are refused.
Read<std::optional<MenuPosition>> position_argument(const CommandArgs& args) {
    auto at = args.optional<nlohmann::json>("at");
    if (!at) return base::err(std::move(at).error());
    if (!*at) return std::optional<MenuPosition>();
    const nlohmann::json& value = **at;
    const auto coordinate = [&value](const char* key) -> std::optional<double> {
        if (!value.is_object() || !value.contains(key) || !value[key].is_number()) return std::nullopt;
        const double number = value[key].get<double>();
        // Beyond any screen; also keeps the number exact as a GTK integer.
        if (!std::isfinite(number) || std::abs(number) > 1e6) return std::nullopt;
        return number;
    };
    const auto x = coordinate("x");
    const auto y = coordinate("y");
    if (!x || !y) {
        return base::err(failure("invalid args `at` for command `popup`: expected {x, y} with numbers of at most "
                                 "1000000 in size, found " + describe_json_value(value)));
    }
    return std::optional<MenuPosition>(MenuPosition{*x, *y});
}

// Menu, window and position are all checked before the backend, so argument errors are reported
// even in a runtime without menus. The menu is converted to native items at the moment it is
// shown.
Outcome show_popup(const MenuServices& services, const CommandArgs& args) {
    auto menu = menu_target(args);
    if (!menu) return base::err(std::move(menu).error());
    auto window = window_argument(services, args);
    if (!window) return base::err(std::move(window).error());
    auto at = position_argument(args);
    if (!at) return base::err(std::move(at).error());
    if (services.backend == nullptr) return base::err(failure("menus cannot be shown: the runtime has no menus"));
    auto shown = services.backend->popup(**window, native_menu_items(**menu, nullptr), *at);
    if (!shown) return base::err(failure("the menu cannot be shown: " + shown.error()));
    return nlohmann::json(nullptr);
}

// The reply is the reference of the menu this window showed before, when that menu is still alive
// and differs from the new one; otherwise it is null. The backend is set before the record is
// changed, so a backend failure leaves the record as it was.
Outcome set_window_menu(const MenuServices& services, const CommandArgs& args) {
    auto menu = target(args);
    if (!menu) return base::err(std::move(menu).error());
    if ((*menu)->kind != MenuKind::Menu) return base::err(failure("only a Menu can be a window's menu bar"));
    auto window = window_argument(services, args);
    if (!window) return base::err(std::move(window).error());
    if (services.backend == nullptr) return base::err(failure("menus cannot be shown: the runtime has no menus"));
    auto set = services.backend->set_window_menu(**window, native_menu_items(**menu, nullptr));
    if (!set) return base::err(failure("the menu bar cannot be set: " + set.error()));
    nlohmann::json previous = nullptr;
    if (services.window_menus != nullptr) {
        // operator[] creates an empty weak slot the first time a window label is seen.
        auto& installed = (*services.window_menus)[(*window)->label()];
        if (const auto earlier = installed.lock(); earlier && earlier != *menu) previous = reference(*earlier);
        installed = *menu;
    }
    return previous;
}

// Shows the changes in every menu bar made from a page's menu.
void refresh_window_menus(const MenuServices& services) {
    // Drops records whose menu no longer exists or whose window can no longer be found. Backend
    // errors for one window do not stop the others.
    if (services.backend == nullptr || services.window_menus == nullptr || !services.find_window) return;
    for (auto it = services.window_menus->begin(); it != services.window_menus->end();) {
        const auto menu = it->second.lock();
        const auto window = services.find_window(it->first);
        if (!menu || !window) {
            it = services.window_menus->erase(it);
            continue;
        }
        (void)services.backend->set_window_menu(*window, native_menu_items(*menu, nullptr));
        ++it;
    }
}

// Every "set_" command counts, including set_as_window_menu. handle_menu_command excludes that one
// because it has just installed its own bar.
bool changes_menus(std::string_view command) {
    return command == "append" || command == "prepend" || command == "insert" || command == "remove" ||
           command == "remove_at" || command.starts_with("set_");
}

}  // namespace

// Returns false for a name it does not handle, without replying. Otherwise it sends exactly one
// reply and returns true.
bool handle_menu_command(const MenuServices& services, CommandInvocation& invocation) {
    const std::string& name = invocation.message.name;
    const CommandArgs args(invocation);
    Outcome outcome = nlohmann::json(nullptr);
    if (name == "new") {
        outcome = new_entry(args);
    } else if (name == "append" || name == "prepend" || name == "insert") {
        outcome = add_items(args, name);
    } else if (name == "remove") {
        outcome = remove_item(args);
    } else if (name == "remove_at") {
        outcome = remove_item_at(args);
    } else if (name == "items") {
        outcome = list_items(args);
    } else if (name == "get") {
        outcome = get_item(args);
    } else if (name == "text" || name == "set_text" || name == "is_enabled" || name == "set_enabled" ||
               name == "is_checked" || name == "set_checked" || name == "set_accelerator" || name == "set_icon") {
        outcome = entry_state(args, name);
    } else if (name == "popup") {
        outcome = show_popup(services, args);
    } else if (name == "create_default") {
        // Each default menu gets a fresh generated id as its base, and the reply has the [rid, id]
        // shape that "new" uses.
        auto menu = make_default_menu(resources(invocation), generated_id());
        outcome = menu ? Outcome(nlohmann::json::array({(*menu)->rid, (*menu)->id}))
                       : Outcome(base::err(limit_reached(menu.error())));
    } else if (name == "set_as_window_menu") {
        outcome = set_window_menu(services, args);
    } else if (std::find(kMacOnlyCommands.begin(), kMacOnlyCommands.end(), name) != kMacOnlyCommands.end()) {
        // These commands are recognised and answered with an error rather than returned as
        // unhandled.
        outcome = base::err(failure("menu command `" + name + "` is not supported on this platform: it exists on macOS only"));
    } else {
        return false;
    }
    // Bars are refreshed only after a successful change.
    if (outcome && changes_menus(name) && name != "set_as_window_menu") refresh_window_menus(services);
    send_command_reply(invocation.replier, std::move(outcome));
    return true;
}

}  // namespace lumen
