// The shell's runtime on GTK 3 and WebKitGTK.
#pragma once

#include "lumen/gtk/gdk_image_decoder.hpp"
#include "lumen/gtk/gtk_menu_backend.hpp"
#include "lumen/runtime.hpp"

#include <functional>
#include <memory>
#include <string>

namespace lumen::gtk {

class GtkRuntime final : public Runtime {
public:
    // Initialises GTK; fails when no display can be opened.
    static base::Result<std::unique_ptr<GtkRuntime>, std::string> create();

    void post(std::function<void()> task) override;
    void request_exit(int code) override;
    void run(std::function<void(const LoopEvent&)> on_event) override;
    base::Result<std::shared_ptr<MainWindow>, std::string> create_window(const WindowSettings& settings,
                                                                            PageViewOptions options) override;
    base::Status<std::string> show_message_dialog(const MessageDialogSpec& spec, MessageAnswer on_answer) override;
    bool runs_on_loop_thread() const override;
    const ImageDecoder* image_decoder() const override { return &image_decoder_; }
    MenuBackend* menu_backend() override { return &menu_backend_; }

    // Hands a loop event to the shell; main thread only.
    void emit(const LoopEvent& event);

private:
    GtkRuntime() = default;
    std::function<void(const LoopEvent&)> on_event_;
    GdkImageDecoder image_decoder_;
    GtkMenuBackend menu_backend_{[this] { request_exit(0); }};
};

}  // namespace lumen::gtk
