/*
 * Provides the "resources" plug-in, whose only command, close, removes one entry by rid from the
 * calling page view's resource table.
 */
#include "lumen/core_plugins/resources/resources_plugin.hpp"

#include "lumen/bridge/command_args.hpp"
#include "lumen/bridge/command_reply.hpp"

#include <utility>

namespace lumen {

namespace {

void close_resource(const CommandInvocation& invocation) {
    const CommandReplier& replier = invocation.replier;
    auto rid = CommandArgs(invocation).required<ResourceId>("rid");
    if (!rid) return reject_command(replier, std::move(rid).error());
    const std::shared_ptr<PageView>& view = invocation.message.page_view;
    // A message with no page view has no table, so the rid is refused as invalid.
    if (!view) return reject_command(replier, CommandError::text(InvalidResourceId{*rid}.message()));
    auto closed = view->resources().close(*rid);
    if (!closed) return reject_command(replier, CommandError::text(closed.error().message()));
    // A closed resource resolves the command with a null value.
    resolve_command(replier, nullptr);
}

}  // namespace

Plugin make_resources_plugin() {
    PluginBuilder builder("resources");
    builder.set_command_handler([](CommandInvocation& invocation) {
        if (invocation.message.name != "close") return false;
        close_resource(invocation);
        return true;
    });
    return std::move(builder).try_build().value();
}

}  // namespace lumen
