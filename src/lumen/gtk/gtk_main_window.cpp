#include "lumen/gtk/gtk_main_window.hpp"

#include "lumen/gtk/command_scheme_delivery.hpp"
#include "lumen/gtk/foreign_drop_refusal.hpp"
#include "lumen/gtk/gtk_runtime.hpp"
#include "lumen/gtk/web_view_factory.hpp"
#include "lumen/gtk/window_icon.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace lumen::gtk {

GtkPageView::GtkPageView(WebKitWebView* view, std::string label, std::string window_label)
    : view_(view), label_(std::move(label)), window_label_(std::move(window_label)) {
    g_object_ref(view_);
}

GtkPageView::~GtkPageView() { g_object_unref(view_); }

void GtkPageView::evaluate_script(const std::string& script) {
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void GtkPageView::post_script(std::string script) {
    run_on_main_thread([weak_view = weak_from_this(), script = std::move(script)] {
        if (auto view = weak_view.lock()) view->evaluate_script(script);
    });
}

namespace {

void apply_window_settings(GtkWindow* window, const WindowSettings& settings) {
    gtk_window_set_title(window, settings.title.c_str());
    gtk_window_set_default_size(window, static_cast<int>(settings.width), static_cast<int>(settings.height));

    GdkGeometry geometry{};
    int hints = 0;
    if (settings.min_width || settings.min_height) {
        geometry.min_width = static_cast<int>(settings.min_width.value_or(0));
        geometry.min_height = static_cast<int>(settings.min_height.value_or(0));
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (settings.max_width || settings.max_height) {
        geometry.max_width = static_cast<int>(settings.max_width.value_or(G_MAXINT));
        geometry.max_height = static_cast<int>(settings.max_height.value_or(G_MAXINT));
        hints |= GDK_HINT_MAX_SIZE;
    }
    if (hints != 0) gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));

    gtk_window_set_resizable(window, settings.resizable);
    gtk_window_set_decorated(window, settings.decorations);
    gtk_window_set_deletable(window, settings.closable);
    gtk_window_set_skip_taskbar_hint(window, settings.skip_taskbar);
    gtk_window_set_keep_above(window, settings.always_on_top);
    gtk_window_set_keep_below(window, settings.always_on_bottom);
    gtk_window_set_accept_focus(window, settings.focus);
    gtk_window_set_focus_on_map(window, settings.focus);
    if (settings.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    if (settings.x && settings.y) gtk_window_move(window, static_cast<int>(*settings.x), static_cast<int>(*settings.y));
    if (settings.visible_on_all_workspaces) gtk_window_stick(window);
    if (settings.maximized) gtk_window_maximize(window);
    if (settings.fullscreen) gtk_window_fullscreen(window);
}

}  // namespace

base::Result<std::shared_ptr<MainWindow>, std::string> GtkMainWindow::create(GtkRuntime& runtime,
                                                                                const WindowSettings& settings,
                                                                                PageViewOptions options) {
    std::shared_ptr<GtkMainWindow> self(new GtkMainWindow(runtime, settings.label));
    auto commands = std::make_shared<PageCommandPort>(std::move(options.on_page_command));
    auto view = create_web_view(settings, options, commands);
    if (!view) return base::err(std::move(view).error());

    self->window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    apply_window_settings(GTK_WINDOW(self->window_), settings);
    if (options.window_icon) set_window_icon(GTK_WINDOW(self->window_), *options.window_icon);
    self->layout_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_end(GTK_BOX(self->layout_), GTK_WIDGET(*view), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(self->window_), self->layout_);
    self->page_view_ = std::make_shared<GtkPageView>(*view, options.label, settings.label);
    commands->attach(self->page_view_);

    g_signal_connect(self->window_, "delete-event", G_CALLBACK(on_delete_event), self.get());
    g_signal_connect(self->window_, "destroy", G_CALLBACK(on_destroy), self.get());
    g_signal_connect(self->window_, "configure-event", G_CALLBACK(on_configure_event), self.get());
    g_signal_connect(self->window_, "focus-in-event", G_CALLBACK(on_focus_event), self.get());
    g_signal_connect(self->window_, "focus-out-event", G_CALLBACK(on_focus_event), self.get());
    g_signal_connect(*view, "load-changed", G_CALLBACK(on_load_changed), self.get());
    self->queries_ = std::make_unique<GtkWindowQueries>(GTK_WINDOW(self->window_), *view);

    // Files dropped from other programs never reach the page; its own drag and drop works.
    if (!settings.drag_drop_enabled) refuse_foreign_drops(self->window_);
    if (settings.visible) gtk_widget_show_all(self->window_);
    load_page(*view, settings.url);
    return std::shared_ptr<MainWindow>(std::move(self));
}

GtkMainWindow::~GtkMainWindow() {
    if (page_view_) g_signal_handlers_disconnect_by_data(page_view_->web_view(), this);
    if (window_ != nullptr) {
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(window_);
    }
}

void GtkMainWindow::destroy() {
    if (window_ != nullptr) gtk_widget_destroy(window_);
}

int GtkMainWindow::on_delete_event(GtkWidget*, void*, GtkMainWindow* self) {
    // The shell decides whether the window goes.
    self->runtime_.emit(WindowEvent{self->label_, WindowEventKind::CloseRequested});
    return TRUE;
}

void GtkMainWindow::on_destroy(GtkWidget*, GtkMainWindow* self) {
    self->window_ = nullptr;
    self->layout_ = nullptr;
    const std::string label = self->label_;
    GtkRuntime& runtime = self->runtime_;
    // `self` may be released while the event is handled.
    runtime.emit(WindowEvent{label, WindowEventKind::Destroyed});
}

int GtkMainWindow::on_configure_event(GtkWidget*, void*, GtkMainWindow* self) {
    const PhysicalSize size = self->queries_->inner_size();
    const PhysicalPosition position = self->queries_->inner_position();
    const bool resized = size.width != self->last_size_.width || size.height != self->last_size_.height;
    const bool moved = position.x != self->last_position_.x || position.y != self->last_position_.y;
    self->last_size_ = size;
    self->last_position_ = position;
    const std::string label = self->label_;
    GtkRuntime& runtime = self->runtime_;
    if (resized) runtime.emit(WindowEvent{label, WindowEventKind::Resized});
    if (moved) runtime.emit(WindowEvent{label, WindowEventKind::Moved});
    return FALSE;
}

int GtkMainWindow::on_focus_event(GtkWidget*, void* event, GtkMainWindow* self) {
    const bool focused = static_cast<GdkEventFocus*>(event)->in != 0;
    self->runtime_.emit(WindowEvent{self->label_, focused ? WindowEventKind::Focused : WindowEventKind::Unfocused});
    return FALSE;
}

void GtkMainWindow::on_load_changed(WebKitWebView*, int load_event, GtkMainWindow* self) {
    if (load_event != WEBKIT_LOAD_COMMITTED) return;
    self->runtime_.emit(PageViewEvent{self->page_view_->label(), std::string(kPageLoadCommittedEvent)});
}

}  // namespace lumen::gtk
