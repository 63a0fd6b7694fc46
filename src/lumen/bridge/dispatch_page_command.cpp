#include "lumen/bridge/dispatch_page_command.hpp"

#include "lumen/acl/page_command_authorization.hpp"
#include "lumen/bridge/command_reply.hpp"

#include <utility>
#include <variant>

namespace lumen {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

CommandError unreadable_request(const RequestFault& fault) {
    return CommandError::text("Invalid command request: " + fault.reason);
}

CommandError not_found(std::string_view name) {
    std::string text = "Command ";
    text += name;
    text += " not found";
    return CommandError::text(std::move(text));
}

// The plug-in's handler, copied out so that it runs without the registry's lock.
std::optional<CommandHandler> plugin_handler(PluginRegistry& plugins, std::string_view name) {
    std::optional<CommandHandler> handler;
    plugins.with_plugin(name, [&](Plugin& plugin) { handler = plugin.command_handler; });
    return handler;
}

}  // namespace

std::optional<PluginCommandName> split_plugin_command(std::string_view name) {
    if (!name.starts_with(kPluginPrefix)) return std::nullopt;
    const std::string_view rest = name.substr(kPluginPrefix.size());
    const auto bar = rest.find('|');
    if (bar == std::string_view::npos) return PluginCommandName{rest, {}};
    const std::string_view after = rest.substr(bar + 1);
    return PluginCommandName{rest.substr(0, bar), after.substr(0, after.find('|'))};
}

DispatchOutcome dispatch_page_command(const PageCommandRoutes& routes, PageCommandArrival arrival) {
    CommandRequest& request = arrival.request;
    if (!routes.key.matches(request.key)) return DispatchOutcome::Dropped;

    const CommandReplier replier{arrival.page_view, request.callback, request.error, request.name,
                                 std::move(arrival.responder)};
    if (request.unreadable) {
        reject_command(replier, unreadable_request(*request.unreadable));
        return DispatchOutcome::Dispatched;
    }
    const PageView& view = *arrival.page_view;
    acl::AccessDecision decision = acl::authorize_page_command(routes.authority, request.name, view.window_label(),
                                                               view.label(), arrival.origin_url, routes.classifier);
    if (auto* refused = std::get_if<acl::CommandRefused>(&decision)) {
        reject_command(replier, CommandError::text(std::move(refused->message)));
        return DispatchOutcome::Dispatched;
    }

    const std::optional<PluginCommandName> plugin_command = split_plugin_command(request.name);
    const std::string_view handled_name = plugin_command ? plugin_command->command : std::string_view(request.name);
    CommandInvocation invocation{
        CommandMessage{arrival.page_view, std::string(handled_name), std::move(request.payload),
                       std::move(request.headers)},
        CommandReplier{replier.page_view, replier.callback, replier.error, std::string(handled_name),
                       replier.responder},
        std::move(std::get<acl::CommandAllowed>(decision).grants),
    };

    bool taken = false;
    if (plugin_command) {
        if (auto handler = plugin_handler(routes.plugins, plugin_command->plugin)) taken = (*handler)(invocation);
    } else {
        taken = routes.app_handler(invocation);
    }
    if (!taken) reject_command(replier, not_found(handled_name));
    return DispatchOutcome::Dispatched;
}

}  // namespace lumen
