#include "lumen/gtk/gtk_menu_backend.hpp"

#include "lumen/gtk/gtk_main_window.hpp"
#include "lumen/gtk/pixbuf_image.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <array>
#include <cctype>
#include <memory>
#include <string_view>
#include <utility>

namespace lumen::gtk {

namespace {

constexpr const char* kMenuBarKey = "lumen-menu-bar";
constexpr const char* kAccelGroupKey = "lumen-menu-accelerators";

// What the items of one native menu need to carry out their actions.
struct MenuTarget {
    GtkWidget* toplevel;
    WebKitWebView* web_view;
    const std::function<void()>* quit;
    GtkAccelGroup* accelerators;
};

guint keyval_of(const std::string& key) {
    static constexpr std::array<std::pair<std::string_view, guint>, 16> kNamed{{
        {"Enter", GDK_KEY_Return},   {"Space", GDK_KEY_space},     {"Tab", GDK_KEY_Tab},
        {"Escape", GDK_KEY_Escape},  {"Backspace", GDK_KEY_BackSpace}, {"Delete", GDK_KEY_Delete},
        {"Insert", GDK_KEY_Insert},  {"Home", GDK_KEY_Home},       {"End", GDK_KEY_End},
        {"PageUp", GDK_KEY_Page_Up}, {"PageDown", GDK_KEY_Page_Down}, {"Up", GDK_KEY_Up},
        {"Down", GDK_KEY_Down},      {"Left", GDK_KEY_Left},       {"Right", GDK_KEY_Right},
        {"+", GDK_KEY_plus},
    }};
    for (const auto& [name, keyval] : kNamed) {
        if (name == key) return keyval;
    }
    if (key.size() > 1 && key[0] == 'F') return GDK_KEY_F1 + static_cast<guint>(std::stoi(key.substr(1)) - 1);
    return gdk_unicode_to_keyval(static_cast<guint32>(std::tolower(static_cast<unsigned char>(key[0]))));
}

GdkModifierType modifiers_of(const MenuAccelerator& accelerator) {
    int mask = 0;
    if (accelerator.primary || accelerator.control) mask |= GDK_CONTROL_MASK;
    if (accelerator.shift) mask |= GDK_SHIFT_MASK;
    if (accelerator.alt) mask |= GDK_MOD1_MASK;
    if (accelerator.super) mask |= GDK_SUPER_MASK;
    return static_cast<GdkModifierType>(mask);
}

void on_item_activate(GtkMenuItem*, gpointer data) { (*static_cast<std::function<void()>*>(data))(); }

void delete_action(gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); }

void connect_action(GtkWidget* item, std::function<void()> action) {
    g_signal_connect_data(item, "activate", G_CALLBACK(on_item_activate), new std::function<void()>(std::move(action)),
                          delete_action, static_cast<GConnectFlags>(0));
}

void run_predefined(PredefinedMenuAction action, const MenuTarget& target) {
    GtkWindow* window = GTK_WINDOW(target.toplevel);
    const auto edit = [&target](const char* command) {
        webkit_web_view_execute_editing_command(target.web_view, command);
    };
    switch (action) {
        case PredefinedMenuAction::Separator: break;
        case PredefinedMenuAction::Copy: edit(WEBKIT_EDITING_COMMAND_COPY); break;
        case PredefinedMenuAction::Cut: edit(WEBKIT_EDITING_COMMAND_CUT); break;
        case PredefinedMenuAction::Paste: edit(WEBKIT_EDITING_COMMAND_PASTE); break;
        case PredefinedMenuAction::SelectAll: edit(WEBKIT_EDITING_COMMAND_SELECT_ALL); break;
        case PredefinedMenuAction::Undo: edit(WEBKIT_EDITING_COMMAND_UNDO); break;
        case PredefinedMenuAction::Redo: edit(WEBKIT_EDITING_COMMAND_REDO); break;
        case PredefinedMenuAction::Minimize: gtk_window_iconify(window); break;
        case PredefinedMenuAction::Maximize:
            if (gtk_window_is_maximized(window)) {
                gtk_window_unmaximize(window);
            } else {
                gtk_window_maximize(window);
            }
            break;
        case PredefinedMenuAction::Fullscreen: {
            GdkWindow* native = gtk_widget_get_window(target.toplevel);
            const bool full = native != nullptr && (gdk_window_get_state(native) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
            if (full) {
                gtk_window_unfullscreen(window);
            } else {
                gtk_window_fullscreen(window);
            }
            break;
        }
        // The same road as the window's close button: the shell decides.
        case PredefinedMenuAction::CloseWindow: gtk_window_close(window); break;
        case PredefinedMenuAction::Quit: (*target.quit)(); break;
    }
}

// A menu item whose child shows the label (with its mnemonic), the icon and the accelerator.
GtkWidget* labelled_item(GtkWidget* item, const NativeMenuItem& spec, const MenuTarget& target) {
    GtkWidget* label = gtk_accel_label_new("");
    gtk_label_set_text_with_mnemonic(GTK_LABEL(label), spec.text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0.0F);
    gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
    GtkWidget* child = label;
    if (spec.icon) {
        if (GdkPixbuf* full = pixbuf_from_image(*spec.icon)) {
            GdkPixbuf* small = gdk_pixbuf_scale_simple(full, 16, 16, GDK_INTERP_BILINEAR);
            GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
            gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_pixbuf(small), FALSE, FALSE, 0);
            gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
            child = box;
            g_object_unref(small);
            g_object_unref(full);
        }
    }
    gtk_container_add(GTK_CONTAINER(item), child);
    if (spec.accelerator) {
        gtk_widget_add_accelerator(item, "activate", target.accelerators, keyval_of(spec.accelerator->key),
                                   modifiers_of(*spec.accelerator), GTK_ACCEL_VISIBLE);
    }
    gtk_widget_set_sensitive(item, spec.enabled);
    return item;
}

void fill_menu(GtkMenuShell* shell, std::vector<NativeMenuItem>& items, const MenuTarget& target);

GtkWidget* native_item(NativeMenuItem& spec, const MenuTarget& target) {
    switch (spec.kind) {
        case NativeMenuItem::Kind::Submenu: {
            GtkWidget* item = labelled_item(gtk_menu_item_new(), spec, target);
            GtkWidget* submenu = gtk_menu_new();
            gtk_menu_set_accel_group(GTK_MENU(submenu), target.accelerators);
            fill_menu(GTK_MENU_SHELL(submenu), spec.items, target);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
            return item;
        }
        case NativeMenuItem::Kind::Check: {
            GtkWidget* item = gtk_check_menu_item_new();
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), spec.checked);
            labelled_item(item, spec, target);
            connect_action(item, std::move(spec.on_activate));
            return item;
        }
        case NativeMenuItem::Kind::Item: {
            GtkWidget* item = labelled_item(gtk_menu_item_new(), spec, target);
            connect_action(item, std::move(spec.on_activate));
            return item;
        }
        case NativeMenuItem::Kind::Predefined: {
            if (spec.action == PredefinedMenuAction::Separator) return gtk_separator_menu_item_new();
            GtkWidget* item = labelled_item(gtk_menu_item_new(), spec, target);
            connect_action(item, [action = spec.action, target] { run_predefined(action, target); });
            return item;
        }
    }
    return gtk_separator_menu_item_new();
}

void fill_menu(GtkMenuShell* shell, std::vector<NativeMenuItem>& items, const MenuTarget& target) {
    for (NativeMenuItem& spec : items) gtk_menu_shell_append(shell, native_item(spec, target));
}

gboolean destroy_later(gpointer menu) {
    gtk_widget_destroy(GTK_WIDGET(menu));
    g_object_unref(menu);
    return G_SOURCE_REMOVE;
}

// A popup goes once it closes; after the activated item has run.
void on_popup_deactivate(GtkMenuShell* menu, gpointer) {
    g_idle_add(destroy_later, g_object_ref(menu));
}

GtkMainWindow* native_window(MainWindow& window) {
    auto* gtk_window = dynamic_cast<GtkMainWindow*>(&window);
    return gtk_window != nullptr && gtk_window->toplevel() != nullptr ? gtk_window : nullptr;
}

}  // namespace

base::Status<std::string> GtkMenuBackend::popup(MainWindow& window, std::vector<NativeMenuItem> items,
                                                std::optional<MenuPosition> at) {
    GtkMainWindow* native = native_window(window);
    if (native == nullptr) return base::err(std::string("the window is gone"));
    GtkWidget* view = GTK_WIDGET(native->web_view());
    GdkWindow* surface = gtk_widget_get_window(native->toplevel());
    if (surface == nullptr || !gtk_widget_get_mapped(native->toplevel())) {
        return base::err(std::string("the window is not shown"));
    }
    GtkAccelGroup* accelerators = gtk_accel_group_new();
    const MenuTarget target{native->toplevel(), native->web_view(), &quit_, accelerators};
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(menu), accelerators);
    g_object_set_data_full(G_OBJECT(menu), kAccelGroupKey, accelerators, g_object_unref);
    fill_menu(GTK_MENU_SHELL(menu), items, target);
    gtk_menu_attach_to_widget(GTK_MENU(menu), view, nullptr);
    g_signal_connect(menu, "deactivate", G_CALLBACK(on_popup_deactivate), nullptr);
    gtk_widget_show_all(menu);
    if (at) {
        const GdkRectangle point{static_cast<int>(at->x), static_cast<int>(at->y), 1, 1};
        gtk_menu_popup_at_rect(GTK_MENU(menu), surface, &point, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                               nullptr);
    } else {
        gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr);
    }
    return base::ok();
}

base::Status<std::string> GtkMenuBackend::set_window_menu(MainWindow& window,
                                                          std::optional<std::vector<NativeMenuItem>> items) {
    GtkMainWindow* native = native_window(window);
    if (native == nullptr) return base::err(std::string("the window is gone"));
    GtkWidget* toplevel = native->toplevel();
    if (auto* earlier = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(toplevel), kMenuBarKey))) {
        auto* earlier_keys = static_cast<GtkAccelGroup*>(g_object_get_data(G_OBJECT(earlier), kAccelGroupKey));
        if (earlier_keys != nullptr) gtk_window_remove_accel_group(GTK_WINDOW(toplevel), earlier_keys);
        g_object_set_data(G_OBJECT(toplevel), kMenuBarKey, nullptr);
        gtk_widget_destroy(earlier);
    }
    if (!items) return base::ok();
    GtkAccelGroup* accelerators = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(toplevel), accelerators);
    const MenuTarget target{toplevel, native->web_view(), &quit_, accelerators};
    GtkWidget* bar = gtk_menu_bar_new();
    g_object_set_data_full(G_OBJECT(bar), kAccelGroupKey, accelerators, g_object_unref);
    fill_menu(GTK_MENU_SHELL(bar), *items, target);
    gtk_box_pack_start(GTK_BOX(native->layout()), bar, FALSE, FALSE, 0);
    g_object_set_data(G_OBJECT(toplevel), kMenuBarKey, bar);
    gtk_widget_show_all(bar);
    return base::ok();
}

}  // namespace lumen::gtk
