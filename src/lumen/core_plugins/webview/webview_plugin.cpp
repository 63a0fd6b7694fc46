#include "lumen/core_plugins/webview/webview_plugin.hpp"

#include "lumen/core_plugins/app_link.hpp"
#include "lumen/core_plugins/window/window_json.hpp"
#include "lumen/core_plugins/window/window_lookup.hpp"

#include <utility>

namespace lumen {

namespace {

#ifdef LUMEN_DEVTOOLS
constexpr bool kDevtoolsAvailable = true;
#else
constexpr bool kDevtoolsAvailable = false;
#endif

std::vector<std::shared_ptr<MainWindow>> all_windows(const ApplicationHandle& app) {
    std::vector<std::shared_ptr<MainWindow>> windows;
    std::lock_guard guard(app.shared().windows_mutex);
    for (const auto& [label, window] : app.shared().windows) windows.push_back(window);
    return windows;
}

CommandOutcome all_page_views(const ApplicationHandle& app) {
    nlohmann::json views = nlohmann::json::array();
    for (const auto& window : all_windows(app)) {
        const auto view = window->page_view();
        views.push_back({{"windowLabel", view->window_label()}, {"label", view->label()}});
    }
    return views;
}

// The window holding the page view `label` names, else the caller's.
base::Result<QueriedWindow, CommandError> page_view_window(const ApplicationHandle& app, const CommandArgs& args) {
    auto label = args.optional<std::string>("label");
    if (!label) return base::err(std::move(label).error());
    const std::string& wanted = label->has_value() ? **label : args.invocation().message.page_view->label();
    for (auto& window : all_windows(app)) {
        if (window->page_view()->label() != wanted || window->queries() == nullptr) continue;
        WindowQueries* queries = window->queries();
        return QueriedWindow{std::move(window), queries};
    }
    return base::err(CommandError::text("webview `" + wanted + "` not found"));
}

CommandOutcome run(const std::string& name, const ApplicationHandle& app, const CommandArgs& args) {
    if (name == "get_all_webviews") return all_page_views(app);
    if (name == "internal_toggle_devtools" && !kDevtoolsAvailable) {
        return base::err(CommandError::text("the developer tools are not available in this build"));
    }
    auto window = page_view_window(app, args);
    if (!window) return base::err(std::move(window).error());
    if (name == "webview_position") return position_json(window->queries->page_view_position());
    if (name == "webview_size") return size_json(window->queries->page_view_size());
    window->queries->toggle_devtools();
    return nlohmann::json(nullptr);
}

bool handle_webview_command(const AppLink& link, CommandInvocation& invocation) {
    const std::string& name = invocation.message.name;
    if (name != "get_all_webviews" && name != "webview_position" && name != "webview_size" &&
        name != "internal_toggle_devtools") {
        return false;
    }
    const auto app = link.handle();
    if (!app) {
        reject_command(invocation.replier, core_plugin_not_ready("webview"));
        return true;
    }
    send_command_reply(invocation.replier, run(name, *app, CommandArgs(invocation)));
    return true;
}

}  // namespace

Plugin make_webview_plugin() {
    auto link = std::make_shared<AppLink>();
    return std::move(PluginBuilder("webview")
                         .set_setup_hook(AppLink::linking(link))
                         .set_command_handler([link](CommandInvocation& invocation) {
                             return handle_webview_command(*link, invocation);
                         }))
        .try_build()
        .value();
}

}  // namespace lumen
