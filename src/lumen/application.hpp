// The running application: its shared state and the cloneable handle on it.
#pragma once

#include "lumen/app_context.hpp"
#include "lumen/bridge/command_key.hpp"
#include "lumen/close_requests.hpp"
#include "lumen/events/page_event_bus.hpp"
#include "lumen/plugin.hpp"
#include "lumen/plugin_registry.hpp"
#include "lumen/runtime.hpp"
#include "lumen/state_store.hpp"
#include "lumen/window.hpp"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumen {

struct AppShared {
    AppShared(AppContext context_in, CommandKey key_in) : context(std::move(context_in)), key(std::move(key_in)) {}

    AppContext context;
    CommandKey key;
    CommandHandler command_handler;
    StateStore state;
    PluginRegistry plugins;
    std::atomic<Runtime*> loop = nullptr;  // set while the loop runs; read from any thread
    std::vector<std::string> process_args;
    PageEventBus events;
    CloseRequests close_requests;

    std::mutex windows_mutex;
    std::map<std::string, std::shared_ptr<MainWindow>> windows;
};

class ApplicationHandle {
public:
    explicit ApplicationHandle(std::shared_ptr<AppShared> shared) : shared_(std::move(shared)) {}

    const AppContext& context() const { return shared_->context; }
    const PackageIdentity& package() const { return shared_->context.package_identity; }
    StateStore& state() const { return shared_->state; }
    PluginRegistry& plugins() const { return shared_->plugins; }
    const std::vector<std::string>& process_args() const { return shared_->process_args; }
    // Events for the pages: emit(name, payload) or emit_to(target, name, payload), from any thread.
    PageEventBus& events() const { return shared_->events; }

    // Runs `task` on the main thread; returns false when no loop runs to take it.
    bool post(std::function<void()> task) const;
    // Asks the main loop to exit with `code`; returns false when it cannot be delivered.
    bool request_exit(int code) const;

    // Shows a message dialog through the running loop's backend; loop thread only. Fails,
    // showing nothing and never calling `on_answer`, when no loop runs or the backend
    // cannot show it.
    base::Status<std::string> show_message_dialog(const MessageDialogSpec& spec, MessageAnswer on_answer) const;
    // Whether the calling thread runs the application's loop; false while none runs.
    bool runs_on_loop_thread() const;

    std::shared_ptr<MainWindow> window(const std::string& label) const;

    AppShared& shared() const { return *shared_; }
    // A handle that does not keep the application alive (for what the application holds).
    std::weak_ptr<AppShared> weak() const { return shared_; }

private:
    std::shared_ptr<AppShared> shared_;
};

// The application being started, handed to the builder's set-up hook at ready.
class App {
public:
    explicit App(ApplicationHandle handle) : handle_(std::move(handle)) {}
    const ApplicationHandle& handle() const { return handle_; }

private:
    ApplicationHandle handle_;
};

}  // namespace lumen
