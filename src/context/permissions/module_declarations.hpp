// The command modules a page can reach, each declared once: its command names and the
// members of its default permission bundle. The permission manifests are made from this
// table at run time, and the build-time grant generator resolves the capability against
// the same table.
#pragma once

#include <algorithm>
#include <iterator>
#include <span>
#include <string_view>

namespace mirelune::permissions {

struct ModuleDeclaration {
    std::string_view manifest_key;  // "core:app", "dialog", ...
    std::span<const std::string_view> commands;  // in byte order of the names
    std::string_view bundle_description;
    // Commands whose allow permissions make up the default bundle, in the bundle's order.
    std::span<const std::string_view> bundle_commands;
};

// A manifest without commands whose default bundle gathers other modules' default bundles.
struct BundleGroupDeclaration {
    std::string_view manifest_key;
    std::span<const std::string_view> member_modules;  // manifest keys, in the bundle's order
};

namespace declared {

inline constexpr std::string_view kCoreModuleBundle = "Default permissions for the plugin.";

inline constexpr std::string_view kAppCommands[] = {
    "app_hide", "app_show", "default_window_icon", "framework_version", "name", "set_app_theme", "version",
};
inline constexpr std::string_view kAppBundle[] = {"version", "name", "framework_version"};

inline constexpr std::string_view kEventCommands[] = {"emit", "emit_to", "listen", "unlisten"};
inline constexpr std::string_view kEventBundle[] = {"listen", "unlisten", "emit", "emit_to"};

inline constexpr std::string_view kImageCommands[] = {"from_bytes", "from_path", "new", "rgba", "size"};
inline constexpr std::string_view kImageBundle[] = {"new", "from_bytes", "from_path", "rgba", "size"};

inline constexpr std::string_view kMenuCommands[] = {
    "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
    "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
    "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
    "set_checked", "set_enabled", "set_icon", "set_text", "text",
};
inline constexpr std::string_view kMenuBundle[] = {
    "new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup",
    "create_default", "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled",
    "set_enabled", "set_accelerator", "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp",
    "is_checked", "set_checked", "set_icon",
};

inline constexpr std::string_view kPathCommands[] = {
    "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory",
};
inline constexpr std::string_view kPathBundle[] = {
    "resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute",
};

inline constexpr std::string_view kResourcesCommands[] = {"close"};
inline constexpr std::string_view kResourcesBundle[] = {"close"};

inline constexpr std::string_view kTrayCommands[] = {
    "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
    "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible",
};
inline constexpr std::string_view kTrayBundle[] = {
    "new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
    "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click",
};

inline constexpr std::string_view kWebviewCommands[] = {
    "clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
    "internal_toggle_devtools", "print", "reparent", "set_webview_focus", "set_webview_position",
    "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide", "webview_position",
    "webview_show", "webview_size",
};
inline constexpr std::string_view kWebviewBundle[] = {
    "get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools",
};

inline constexpr std::string_view kWindowCommands[] = {
    "available_monitors", "center", "close", "create", "current_monitor", "cursor_position",
    "destroy", "get_all_windows", "hide", "inner_position", "inner_size", "internal_toggle_maximize",
    "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable",
    "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible", "maximize",
    "minimize", "monitor_from_point", "outer_position", "outer_size", "primary_monitor",
    "request_user_attention", "scale_factor", "set_always_on_bottom", "set_always_on_top",
    "set_closable", "set_content_protected", "set_cursor_grab", "set_cursor_icon",
    "set_cursor_position", "set_cursor_visible", "set_decorations", "set_effects", "set_enabled",
    "set_focus", "set_fullscreen", "set_icon", "set_ignore_cursor_events", "set_max_size",
    "set_maximizable", "set_min_size", "set_minimizable", "set_position", "set_progress_bar",
    "set_resizable", "set_shadow", "set_size", "set_size_constraints", "set_skip_taskbar",
    "set_theme", "set_title", "set_title_bar_style", "set_visible_on_all_workspaces", "show",
    "start_dragging", "start_resize_dragging", "theme", "title", "toggle_maximize", "unmaximize",
    "unminimize",
};
inline constexpr std::string_view kWindowBundle[] = {
    "get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size",
    "outer_size", "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated",
    "is_resizable", "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled",
    "title", "current_monitor", "primary_monitor", "monitor_from_point", "available_monitors",
    "cursor_position", "theme", "internal_toggle_maximize",
};

inline constexpr std::string_view kDialogCommands[] = {"ask", "confirm", "message", "open", "save"};
inline constexpr std::string_view kDialogBundle[] = {"ask", "confirm", "message", "save", "open"};
inline constexpr std::string_view kDialogBundleDescription =
    "This permission set configures the types of dialogs\n"
    "available from the dialog plugin.\n"
    "\n"
    "#### Granted Permissions\n"
    "\n"
    "All dialog types are enabled.\n"
    "\n"
    "\n";

inline constexpr std::string_view kShellCommands[] = {"execute", "kill", "open", "spawn", "stdin_write"};
inline constexpr std::string_view kShellBundle[] = {"open"};
inline constexpr std::string_view kShellBundleDescription =
    "This permission set configures which\n"
    "shell functionality is exposed by default.\n"
    "\n"
    "#### Granted Permissions\n"
    "\n"
    "It allows to use the `open` functionality without any specific\n"
    "scope pre-configured. It will allow opening `http(s)://`,\n"
    "`tel:` and `mailto:` links.\n";

inline constexpr std::string_view kUpdaterCommands[] = {"check", "download", "download_and_install", "install"};
inline constexpr std::string_view kUpdaterBundle[] = {"check", "download", "install", "download_and_install"};
inline constexpr std::string_view kUpdaterBundleDescription =
    "This permission set configures which kind of\n"
    "updater functions are exposed to the frontend.\n"
    "\n"
    "#### Granted Permissions\n"
    "\n"
    "The full workflow from checking for updates to installing them\n"
    "is enabled.\n"
    "\n";

inline constexpr std::string_view kCoreMembers[] = {
    "core:path", "core:event", "core:window", "core:webview", "core:app",
    "core:image", "core:resources", "core:menu", "core:tray",
};

}  // namespace declared

// The manifest that groups the core modules' default bundles; its key sorts before theirs.
inline constexpr BundleGroupDeclaration kCoreBundleGroup{"core", declared::kCoreMembers};

// Every module with commands, in byte order of the manifest keys.
inline constexpr ModuleDeclaration kModuleDeclarations[] = {
    {"core:app", declared::kAppCommands, declared::kCoreModuleBundle, declared::kAppBundle},
    {"core:event", declared::kEventCommands, declared::kCoreModuleBundle, declared::kEventBundle},
    {"core:image", declared::kImageCommands, declared::kCoreModuleBundle, declared::kImageBundle},
    {"core:menu", declared::kMenuCommands, declared::kCoreModuleBundle, declared::kMenuBundle},
    {"core:path", declared::kPathCommands, declared::kCoreModuleBundle, declared::kPathBundle},
    {"core:resources", declared::kResourcesCommands, declared::kCoreModuleBundle, declared::kResourcesBundle},
    {"core:tray", declared::kTrayCommands, declared::kCoreModuleBundle, declared::kTrayBundle},
    {"core:webview", declared::kWebviewCommands, declared::kCoreModuleBundle, declared::kWebviewBundle},
    {"core:window", declared::kWindowCommands, declared::kCoreModuleBundle, declared::kWindowBundle},
    {"dialog", declared::kDialogCommands, declared::kDialogBundleDescription, declared::kDialogBundle},
    {"shell", declared::kShellCommands, declared::kShellBundleDescription, declared::kShellBundle},
    {"updater", declared::kUpdaterCommands, declared::kUpdaterBundleDescription, declared::kUpdaterBundle},
};

constexpr const ModuleDeclaration* find_module_declaration(std::string_view manifest_key) {
    for (const ModuleDeclaration& module : kModuleDeclarations) {
        if (module.manifest_key == manifest_key) return &module;
    }
    return nullptr;
}

namespace declared {

constexpr bool strictly_ascending(std::span<const std::string_view> names) {
    return std::adjacent_find(names.begin(), names.end(),
                              [](std::string_view a, std::string_view b) { return !(a < b); }) == names.end();
}

constexpr bool each_once_in(std::span<const std::string_view> members, std::span<const std::string_view> pool) {
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (std::find(pool.begin(), pool.end(), *it) == pool.end()) return false;
        if (std::find(members.begin(), it, *it) != it) return false;
    }
    return true;
}

constexpr bool well_formed() {
    std::string_view previous_key = kCoreBundleGroup.manifest_key;
    for (const ModuleDeclaration& module : kModuleDeclarations) {
        if (!(previous_key < module.manifest_key)) return false;
        if (!strictly_ascending(module.commands)) return false;
        if (!each_once_in(module.bundle_commands, module.commands)) return false;
        previous_key = module.manifest_key;
    }
    for (std::string_view member : kCoreBundleGroup.member_modules) {
        if (std::none_of(std::begin(kModuleDeclarations), std::end(kModuleDeclarations),
                         [member](const ModuleDeclaration& module) { return module.manifest_key == member; })) {
            return false;
        }
    }
    return each_once_in(kCoreBundleGroup.member_modules, kCoreBundleGroup.member_modules);
}

// Manifest keys in order, commands in byte order, bundle members drawn once from their module.
static_assert(well_formed());

}  // namespace declared

}  // namespace mirelune::permissions
