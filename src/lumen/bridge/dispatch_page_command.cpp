#include "lumen/bridge/dispatch_page_command.hpp"

#include "lumen/acl/page_command_authorization.hpp"
#include "lumen/bridge/command_reply.hpp"
#include "lumen/bridge/tuple_origin.hpp"
#include "lumen/names/plugin_command_name.hpp"

#include <utility>
#include <variant>

namespace lumen {

namespace {

CommandError unreadable_request(const RequestFault& fault) {
    return CommandError::text(unreadable_request_text(fault));
}

CommandError not_found(std::string_view name) {
    std::string text = "Command ";
    text += name;
    text += " not found";
    return CommandError::text(std::move(text));
}

CommandError not_from_top_document(std::string_view name, const support::url::Url& origin) {
    std::string text = "Command ";
    text += name;
    text += " not allowed from ";
    text += tuple_origin(origin).value_or(origin.href());
    text += ", which is not the top document's origin";
    return CommandError::text(std::move(text));
}

}  // namespace

DispatchOutcome dispatch_page_command(const PageCommandRoutes& routes, PageCommandArrival arrival) {
    CommandRequest& request = arrival.request;
    if (!routes.key.matches(request.key)) return DispatchOutcome::Dropped;

    const CommandReplier replier{arrival.page_view, request.callback, request.error, request.name,
                                 std::move(arrival.responder)};
    if (!arrival.from_top_document) {
        reject_command(replier, not_from_top_document(request.name, arrival.origin_url));
        return DispatchOutcome::Dispatched;
    }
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
        if (auto handler = routes.plugin_handler(plugin_command->plugin)) taken = (*handler)(invocation);
    } else {
        taken = routes.app_handler(invocation);
    }
    if (!taken) reject_command(replier, not_found(handled_name));
    return DispatchOutcome::Dispatched;
}

}  // namespace lumen
