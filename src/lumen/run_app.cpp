#include "lumen/run_app.hpp"

#include "lumen/bridge/page_scripts.hpp"
#include "lumen/clean_up.hpp"
#include "lumen/core_plugins/core_plugins.hpp"
#include "lumen/exit_hold.hpp"
#include "lumen/names/shell_name.hpp"
#include "lumen/page_command_sink.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"
#include "support/fatal.hpp"

#include <utility>

namespace lumen {

namespace {

// Pending: page channels deliver every message by script; the channel-fetch command is answered as not found.
Plugin make_channel_plugin() {
    Plugin plugin;
    plugin.name = std::string(kChannelPluginName);
    plugin.command_handler = [](CommandInvocation&) { return false; };
    plugin.event_hook = [](ApplicationHandle&, const LoopEvent&) {};
    return plugin;
}

base::Status<AppError> set_up_plugin(ApplicationHandle& handle, Plugin& plugin, const PluginSettings& settings) {
    if (!plugin.setup_hook) return base::ok();
    PluginSetupHook hook = std::move(*plugin.setup_hook);
    plugin.setup_hook.reset();  // runs once, however often the plug-in is set up
    const auto slice = settings.find(plugin.name);
    const nlohmann::json null_slice;
    auto outcome = hook(handle, slice == settings.end() ? null_slice : slice->second);
    if (outcome) return base::ok();
    const PluginSetupError& failure = outcome.error();
    AppError error;
    error.kind = AppError::Kind::PluginInitialization;
    error.plugin = plugin.name;
    error.message =
        failure.settings_unreadable ? plugin_settings_error_text(plugin.name, failure.reason) : failure.reason;
    return base::err(std::move(error));
}

// The profile folder: the application identifier inside the local application-data folder.
std::optional<std::filesystem::path> page_view_data_dir(const AppConfiguration& configuration) {
    auto base = platform::local_app_data_dir();
    if (!base) return std::nullopt;
    return *base / configuration.app_identifier;
}

std::vector<std::string> plugin_page_scripts(PluginRegistry& plugins) {
    std::vector<std::string> scripts;
    plugins.for_each([&](Plugin& plugin) {
        if (plugin.page_script) scripts.push_back(*plugin.page_script);
    });
    return scripts;
}

std::vector<std::string> context_page_scripts(const AppContext& context) {
    if (!context.page_scripts) return {};
    return {context.page_scripts->begin(), context.page_scripts->end()};
}

// Runs the loop and the exit sequence.
class AppRunner {
public:
    AppRunner(Runtime& runtime, std::shared_ptr<AppShared> shared, AppSetupHook setup_hook,
              CommandTransportScript transport_script, RunHooks hooks)
        : runtime_(runtime), handle_(shared), shared_(std::move(shared)), setup_hook_(std::move(setup_hook)),
          transport_script_(std::move(transport_script)), hooks_(std::move(hooks)),
          assets_(std::make_shared<const AssetResponder>(shared_->context.assets,
                                                         shared_->context.configuration.app.security.content_policy)) {}

    void run() {
        shared_->loop = &runtime_;
        runtime_.run([this](const LoopEvent& event) { on_event(event); });
        if (!exited_) exit_sequence(0);  // the quit message
    }

private:
    void on_event(const LoopEvent& event) {
        if (exited_) return;
        if (std::holds_alternative<ReadyEvent>(event)) {
            on_ready();
        } else if (const auto* window_event = std::get_if<WindowEvent>(&event)) {
            on_window_event(*window_event);
        } else if (const auto* exit_request = std::get_if<ExitRequestedEvent>(&event)) {
            dispatch_to_plugins(event);
            exit_sequence(exit_request->code);
            return;
        }
        if (!std::holds_alternative<ReadyEvent>(event)) dispatch_to_plugins(event);
    }

    void on_ready() {
        const auto& configuration = shared_->context.configuration;
        for (const WindowSettings& settings : configuration.app.windows) {
            if (!settings.create) continue;
            PageViewOptions options;
            options.label = settings.label;
            options.data_dir = page_view_data_dir(configuration);
            options.page_scripts = assemble_page_scripts(PageScriptParts{
                .transport = transport_script_,
                .window_label = settings.label,
                .page_view_label = settings.label,
                .global_page_api = configuration.app.global_page_api,
                .plugin_scripts = plugin_page_scripts(shared_->plugins),
                .global_api_scripts = context_page_scripts(shared_->context),
            });
            options.on_page_command = make_page_command_sink(shared_);
            options.assets = assets_;
            options.window_icon = shared_->context.default_window_icon;
            auto window = runtime_.create_window(settings, std::move(options));
            if (!window) support::fatal("Failed to setup app: " + window.error());
            std::lock_guard guard(shared_->windows_mutex);
            shared_->windows[settings.label] = std::move(window).value();
        }
        App app(handle_);
        if (shared_->context.assets) shared_->context.assets->setup(app);
        auto hooked = setup_hook_(app);
        if (!hooked) support::fatal("Failed to setup app: error encountered during setup hook: " + hooked.error());
        dispatch_to_plugins(ReadyEvent{});
    }

    void on_window_event(const WindowEvent& event) {
        if (event.kind == WindowEventKind::CloseRequested) {
            // A page that listens decides, unless the user asks again soon; otherwise the window goes.
            const bool ask_page = shared_->events.has_listener(event.label, kCloseRequestedEvent) &&
                                  shared_->close_requests.on_request(event.label, CloseRequests::Clock::now()) ==
                                      CloseRequests::Decision::AskPage;
            if (ask_page) {
                shared_->events.emit_to(EventTarget::window(event.label), kCloseRequestedEvent, nullptr);
            } else if (auto window = handle_.window(event.label)) {
                window->destroy();
            }
            return;
        }
        if (event.kind == WindowEventKind::Destroyed) {
            bool none_left = false;
            std::shared_ptr<MainWindow> destroyed;
            {
                std::lock_guard guard(shared_->windows_mutex);
                const auto found = shared_->windows.find(event.label);
                if (found != shared_->windows.end()) {
                    destroyed = std::move(found->second);
                    shared_->windows.erase(found);
                }
                none_left = shared_->windows.empty();
            }
            // What the page kept goes with its page view, even where a task still holds the view.
            if (destroyed) {
                shared_->events.forget(*destroyed->page_view());
                destroyed->page_view()->resources().clear();
            }
            if (none_left) runtime_.request_exit(0);
        }
    }

    void dispatch_to_plugins(const LoopEvent& event) {
        std::vector<EventHook> hooks;
        shared_->plugins.for_each([&](Plugin& plugin) { hooks.push_back(plugin.event_hook); });
        for (auto& hook : hooks) hook(handle_, event);
    }

    void exit_sequence(int code) {
        exited_ = true;
        dispatch_to_plugins(ExitEvent{code});
        clean_up_before_exit(handle_);
        {
            std::lock_guard guard(shared_->windows_mutex);
            shared_->windows.clear();
        }
        shared_->loop = nullptr;
        wait_for_exit_holds();  // a thread that ends the process itself goes first
        if (hooks_.exit_process) {
            hooks_.exit_process(code);
            return;
        }
        platform::exit_process_now(code);
    }

    Runtime& runtime_;
    ApplicationHandle handle_;
    std::shared_ptr<AppShared> shared_;
    AppSetupHook setup_hook_;
    CommandTransportScript transport_script_;
    RunHooks hooks_;
    std::shared_ptr<const AssetResponder> assets_;
    bool exited_ = false;
};

}  // namespace

base::Result<std::shared_ptr<AppShared>, AppError> build_application(AppBuilder& builder, AppContext context,
                                                                        PluginList core_plugins) {
    auto shared = std::make_shared<AppShared>(std::move(context), builder.key_);
    // State that plug-ins stored holds handles on the application: release it with a failed build.
    const auto fail = [&shared](AppError error) -> base::Result<std::shared_ptr<AppShared>, AppError> {
        shared->state.clear();
        return base::err(std::move(error));
    };
    shared->command_handler = builder.command_handler_;
    shared->process_args = platform::process_arguments();
    shared->plugins.assign(std::move(builder.plugins_));
    ApplicationHandle handle(shared);
    const PluginSettings& settings = shared->context.configuration.plugins;

    // Core plug-ins are set up as they are registered, then the channel plug-in.
    for (auto& core : core_plugins) {
        if (auto done = set_up_plugin(handle, *core, settings); !done) return fail(std::move(done).error());
        shared->plugins.register_plugin(std::move(*core));
    }
    Plugin channel = make_channel_plugin();
    if (auto done = set_up_plugin(handle, channel, settings); !done) return fail(std::move(done).error());
    shared->plugins.register_plugin(std::move(channel));

    // Then every plug-in in registry order; hooks that already ran do not run again.
    {
        std::lock_guard guard(shared->plugins.lock());
        for (auto& plugin : shared->plugins.unlocked_plugins()) {
            if (auto done = set_up_plugin(handle, *plugin, settings); !done) return fail(std::move(done).error());
        }
    }
    return shared;
}

AppError build_and_run_app_on(Runtime& runtime, AppBuilder builder, AppContext context, RunHooks hooks) {
    auto built = build_application(builder, std::move(context), make_core_plugins());
    if (!built) return std::move(built).error();
    std::shared_ptr<AppShared> shared = std::move(built).value();
    AppRunner runner(runtime, shared, builder.setup_hook_, builder.transport_script_, std::move(hooks));
    runner.run();
    // Only reached when the exit was replaced (tests): release what the plug-ins stored.
    shared->state.clear();
    return AppError{};
}

}  // namespace lumen
