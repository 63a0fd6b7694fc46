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

}  // namespace lumen
