// The platform's side of the shell: the main loop, windows with their page views, and
// message dialogs.
#pragma once

#include "lumen/assets/asset_responder.hpp"
#include "lumen/bridge/page_command_arrival.hpp"
#include "lumen/config/window_settings.hpp"
#include "lumen/icon_image.hpp"
#include "lumen/image_decoder.hpp"
#include "lumen/loop_event.hpp"
#include "lumen/main_loop.hpp"
#include "lumen/menu_backend.hpp"
#include "lumen/message_dialog.hpp"
#include "lumen/window.hpp"
#include "base/result.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumen {

struct PageViewOptions {
    std::string label;
    std::optional<std::filesystem::path> data_dir;  // where the web view keeps its profile
    std::vector<std::string> page_scripts;          // injected into every page, in order
    PageCommandSink on_page_command;                // takes the page's command requests
    std::shared_ptr<const AssetResponder> assets;   // answers the asset scheme
    std::optional<IconImage> window_icon;           // the icon of the window holding the view
};

class Runtime : public MainLoop {
public:
    // Runs the loop on the calling (main) thread. `on_event` receives the ready event
    // first, then window events and exit requests, always on the main thread. Returns
    // only when the loop has stopped without an exit request (the quit message).
    virtual void run(std::function<void(const LoopEvent&)> on_event) = 0;

    virtual base::Result<std::shared_ptr<MainWindow>, std::string> create_window(const WindowSettings& settings,
                                                                                    PageViewOptions options) = 0;

    // Shows a message dialog and returns at once; loop thread only. `on_answer` is called
    // once, on the loop thread, when the dialog is closed. On an error (no display) nothing
    // is shown and `on_answer` is not called.
    virtual base::Status<std::string> show_message_dialog(const MessageDialogSpec& spec, MessageAnswer on_answer) = 0;

    // Whether the calling thread is the one running the loop.
    virtual bool runs_on_loop_thread() const = 0;

    // The platform's image decoder and menus; null where the runtime has none.
    virtual const ImageDecoder* image_decoder() const { return nullptr; }
    virtual MenuBackend* menu_backend() { return nullptr; }
};

}  // namespace lumen
