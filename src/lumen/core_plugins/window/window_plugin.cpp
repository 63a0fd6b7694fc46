#include "lumen/core_plugins/window/window_plugin.hpp"

#include "lumen/core_plugins/app_link.hpp"
#include "lumen/core_plugins/window/window_json.hpp"
#include "lumen/core_plugins/window/window_lookup.hpp"

#include <cmath>
#include <string_view>
#include <utility>

namespace lumen {

namespace {

using WindowCommand = CommandOutcome (*)(WindowQueries&, const CommandArgs&);

template <bool WindowFlags::*flag>
CommandOutcome flag_of(WindowQueries& window, const CommandArgs&) {
    return nlohmann::json(window.flags().*flag);
}

CommandOutcome monitor_from_point(WindowQueries& window, const CommandArgs& args) {
    auto x = args.required<double>("x");
    if (!x) return base::err(std::move(x).error());
    auto y = args.required<double>("y");
    if (!y) return base::err(std::move(y).error());
    if (!std::isfinite(*x) || !std::isfinite(*y)) {
        return base::err(CommandError::text("monitor_from_point needs finite coordinates"));
    }
    return monitor_json(window.monitor_from_point(*x, *y));
}

struct NamedCommand {
    std::string_view name;
    WindowCommand run;
};

constexpr NamedCommand kCommands[] = {
    {"available_monitors", [](WindowQueries& w, const CommandArgs&) { return CommandOutcome(monitors_json(w.available_monitors())); }},
    {"current_monitor", [](WindowQueries& w, const CommandArgs&) { return CommandOutcome(monitor_json(w.current_monitor())); }},
    {"cursor_position", [](WindowQueries& w, const CommandArgs&) { return CommandOutcome(position_json(w.cursor_position())); }},
    {"inner_position", [](WindowQueries& w, const CommandArgs&) { return CommandOutcome(position_json(w.inner_position())); }},
    {"inner_size", [](WindowQueries& w, const CommandArgs&) { return CommandOutcome(size_json(w.inner_size())); }},
    {"internal_toggle_maximize", [](WindowQueries& w, const CommandArgs&) { w.toggle_maximize(); return CommandOutcome(nullptr); }},
    {"is_closable", flag_of<&WindowFlags::closable>},
    {"is_decorated", flag_of<&WindowFlags::decorated>},
    {"is_enabled", flag_of<&WindowFlags::enabled>},
    {"is_focused", flag_of<&WindowFlags::focused>},
    {"is_fullscreen", flag_of<&WindowFlags::fullscreen>},
    {"is_maximizable", flag_of<&WindowFlags::maximizable>},
    {"is_maximized", flag_of<&WindowFlags::maximized>},
    {"is_minimizable", flag_of<&WindowFlags::minimizable>},
    {"is_minimized", flag_of<&WindowFlags::minimized>},
    {"is_resizable", flag_of<&WindowFlags::resizable>},
    {"is_visible", flag_of<&WindowFlags::visible>},
    {"monitor_from_point", monitor_from_point},
    {"outer_position", [](WindowQueries& w, const CommandArgs&) { return CommandOutcome(position_json(w.outer_position())); }},
    {"outer_size", [](WindowQueries& w, const CommandArgs&) { return CommandOutcome(size_json(w.outer_size())); }},
    {"primary_monitor", [](WindowQueries& w, const CommandArgs&) { return CommandOutcome(monitor_json(w.primary_monitor())); }},
    {"scale_factor", [](WindowQueries& w, const CommandArgs&) { return CommandOutcome(w.scale_factor()); }},
    {"theme", [](WindowQueries& w, const CommandArgs&) { return CommandOutcome(theme_json(w.theme())); }},
    {"title", [](WindowQueries& w, const CommandArgs&) { return CommandOutcome(w.title()); }},
};

CommandOutcome all_windows(const ApplicationHandle& app) {
    nlohmann::json labels = nlohmann::json::array();
    std::lock_guard guard(app.shared().windows_mutex);
    for (const auto& [label, window] : app.shared().windows) labels.push_back(label);
    return labels;
}

bool handle_window_command(const AppLink& link, CommandInvocation& invocation) {
    const std::string& name = invocation.message.name;
    const NamedCommand* command = nullptr;
    for (const NamedCommand& known : kCommands) {
        if (known.name == name) command = &known;
    }
    if (command == nullptr && name != "get_all_windows") return false;
    const auto app = link.handle();
    if (!app) {
        reject_command(invocation.replier, core_plugin_not_ready("window"));
        return true;
    }
    if (command == nullptr) {
        send_command_reply(invocation.replier, all_windows(*app));
        return true;
    }
    const CommandArgs args(invocation);
    auto window = queried_window(*app, args);
    if (!window) {
        reject_command(invocation.replier, std::move(window).error());
        return true;
    }
    send_command_reply(invocation.replier, command->run(*window->queries, args));
    return true;
}

}  // namespace

Plugin make_window_plugin() {
    auto link = std::make_shared<AppLink>();
    return std::move(PluginBuilder("window")
                         .set_setup_hook(AppLink::linking(link))
                         .set_command_handler([link](CommandInvocation& invocation) {
                             return handle_window_command(*link, invocation);
                         }))
        .try_build()
        .value();
}

}  // namespace lumen
