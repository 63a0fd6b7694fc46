// A native GTK window holding one WebKit page view.
#pragma once

#include "lumen/gtk/gtk_window_queries.hpp"
#include "lumen/runtime.hpp"
#include "lumen/window.hpp"

#include <memory>
#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

namespace lumen::gtk {

class GtkRuntime;

class GtkPageView final : public PageView, public std::enable_shared_from_this<GtkPageView> {
public:
    GtkPageView(WebKitWebView* view, std::string label, std::string window_label);
    ~GtkPageView() override;

    const std::string& label() const override { return label_; }
    const std::string& window_label() const override { return window_label_; }
    void evaluate_script(const std::string& script) override;
    void post_script(std::string script) override;

    WebKitWebView* web_view() const { return view_; }

private:
    WebKitWebView* view_;  // one reference held
    std::string label_;
    std::string window_label_;
};

class GtkMainWindow final : public MainWindow {
public:
    static base::Result<std::shared_ptr<MainWindow>, std::string> create(GtkRuntime& runtime,
                                                                            const WindowSettings& settings,
                                                                            PageViewOptions options);
    ~GtkMainWindow() override;

    const std::string& label() const override { return label_; }
    std::shared_ptr<PageView> page_view() const override { return page_view_; }
    void destroy() override;
    WindowQueries* queries() override { return window_ == nullptr ? nullptr : queries_.get(); }

    // The toplevel window (null once destroyed) and the box that stacks a menu bar, when
    // there is one, above the page view.
    GtkWidget* toplevel() const { return window_; }
    GtkWidget* layout() const { return layout_; }
    WebKitWebView* web_view() const { return page_view_->web_view(); }

private:
    GtkMainWindow(GtkRuntime& runtime, std::string label) : runtime_(runtime), label_(std::move(label)) {}
    static int on_delete_event(GtkWidget*, void* event, GtkMainWindow* self);
    static void on_destroy(GtkWidget*, GtkMainWindow* self);
    static int on_configure_event(GtkWidget*, void* event, GtkMainWindow* self);
    static int on_focus_event(GtkWidget*, void* event, GtkMainWindow* self);
    static void on_load_changed(WebKitWebView*, int load_event, GtkMainWindow* self);

    GtkRuntime& runtime_;
    std::string label_;
    GtkWidget* window_ = nullptr;  // null once destroyed
    GtkWidget* layout_ = nullptr;  // owned by `window_`
    std::shared_ptr<GtkPageView> page_view_;
    std::unique_ptr<GtkWindowQueries> queries_;
    PhysicalPosition last_position_;  // of the last configure event, to tell moves from resizes
    PhysicalSize last_size_;
};

}  // namespace lumen::gtk
