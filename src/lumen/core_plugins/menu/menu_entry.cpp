/*
 * Maps menu kinds to and from the names pages write, and builds and edits menu entries so that
 * their text bytes and their places in menus stay charged to the page view's resource table. make
 * takes both charges before an entry exists. set_text and insert_items resize a charge first and
 * change the entry only when that succeeds. erase_item shrinks the places charge after the item is
 * gone.
 */
#include "lumen/core_plugins/menu/menu_entry.hpp"

#include <array>
#include <utility>

namespace lumen {

namespace {

constexpr std::array<std::pair<MenuKind, std::string_view>, 6> kKindNames{{
    {MenuKind::Menu, "Menu"},
    {MenuKind::Submenu, "Submenu"},
    {MenuKind::MenuItem, "MenuItem"},
    {MenuKind::Check, "Check"},
    {MenuKind::Icon, "Icon"},
    {MenuKind::Predefined, "Predefined"},
}};

}  // namespace

// A linear search over the six pairs; a kind not among them gives an empty view.
std::string_view menu_kind_name(MenuKind kind) {
    for (const auto& [value, name] : kKindNames) {
        if (value == kind) return name;
    }
    return {};
}

std::optional<MenuKind> menu_kind_named(std::string_view name) {
    for (const auto& [value, text] : kKindNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

base::Result<std::shared_ptr<MenuEntry>, ResourceLimitReached> MenuEntry::make(ResourceTable& resources, MenuKind kind,
                                                                              std::string id) {
    // Only the id is charged as text at first, and places start at zero until items are inserted.
    auto text_bytes = resources.charge(ResourceMeasure::MenuTextBytes, id.size());
    if (!text_bytes) return base::err(std::move(text_bytes).error());
    auto places = resources.charge(ResourceMeasure::MenuPlaces, 0);
    if (!places) return base::err(std::move(places).error());
    return std::make_shared<MenuEntry>(kind, std::move(id), std::move(text_bytes).value(), std::move(places).value());
}

base::Status<ResourceLimitReached> MenuEntry::set_text(std::string text) {
    // The text charge covers id and text together: a 3-byte id with a 5-byte text resizes it to 8,
    // and a refusal returns before text_ changes.
    if (auto held = text_bytes_.resize(id.size() + text.size()); !held) return held;
    text_ = std::move(text);
    return base::ok();
}

base::Status<ResourceLimitReached> MenuEntry::insert_items(std::size_t position,
                                                           const std::vector<std::shared_ptr<MenuEntry>>& added) {
    // Places grow by the count added before the insert, so a refusal leaves items_ as it was;
    // position must be at most the current item count.
    if (auto held = places_.resize(items_.size() + added.size()); !held) return held;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), added.begin(), added.end());
    return base::ok();
}

void MenuEntry::erase_item(std::size_t position) {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
    (void)places_.resize(items_.size());
}

}  // namespace lumen
