#include "plugins/updater/updater_commands.hpp"

#include "lumen/bridge/command_args.hpp"
#include "lumen/bridge/command_reply.hpp"
#include "lumen/task_runtime.hpp"
#include "plugins/updater/request_headers.hpp"
#include "plugins/updater/update_arguments.hpp"
#include "plugins/updater/update_client_for_app.hpp"
#include "plugins/updater/update_metadata.hpp"
#include "plugins/updater/updater_resources.hpp"
#include "support/url/url.hpp"
#include "updater/check.hpp"
#include "updater/download.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace plugins::updater {

namespace {

using ::updater::UpdateError;
using ::updater::UpdateErrorKind;
using lumen::CommandArgs;
using lumen::CommandError;
using lumen::CommandInvocation;

// A failed step: the argument error as it is, or an update error as its message text.
using Failure = CommandError;
template <class T>
using Step = base::Result<T, Failure>;
// A success value; an object keeps its members in the order the command added them.
using Reply = nlohmann::ordered_json;

Failure failure(const UpdateError& error) { return CommandError::text(error.message()); }

lumen::ResourceTable* resources_of(const CommandInvocation& invocation) {
    return invocation.message.page_view ? &invocation.message.page_view->resources() : nullptr;
}

// A command from no page view has no table to keep its result in.
Failure no_page_view() { return CommandError::text("the command came from no page view"); }

template <class T>
Step<std::shared_ptr<T>> look_up(const CommandInvocation& invocation, lumen::ResourceId rid) {
    lumen::ResourceTable* table = resources_of(invocation);
    if (table != nullptr) {
        if (auto found = table->get<T>(rid)) return std::move(found).value();
    }
    const std::string text = lumen::InvalidResourceId{rid}.message();
    return base::err(failure(UpdateError::carrying(UpdateErrorKind::WindowShell, "InvalidResourceId", text)));
}

// The page view holds as many resources as it may.
Failure resource_limit_reached(const lumen::ResourceLimitReached& reached) {
    return failure(UpdateError::carrying(UpdateErrorKind::WindowShell, "ResourceLimitReached", reached.message()));
}

Step<Reply> check(const UpdaterCommandContext& context, const CommandInvocation& invocation) {
    const CommandArgs args(invocation);
    auto headers = args.optional<HeaderPairs>("headers");
    if (!headers) return base::err(std::move(headers).error());
    auto timeout = args.optional<TimeoutMilliseconds>("timeout");
    if (!timeout) return base::err(std::move(timeout).error());
    auto proxy = args.optional<std::string>("proxy");
    if (!proxy) return base::err(std::move(proxy).error());
    auto target = args.optional<UpdateTarget>("target");
    if (!target) return base::err(std::move(target).error());

    ::updater::UpdateClientBuilder builder = update_client_builder_for_app(context.app);
    builder.time_limits = context.time_limits;
    if (*headers) {
        if (auto added = add_check_headers(builder.headers, **headers); !added) return base::err(failure(added.error()));
    }
    if (*timeout) builder.timeout = (*timeout)->value;
    if (*proxy) {
        auto url = support::url::parse_url(**proxy);
        if (!url) {
            return base::err(failure(UpdateError::carrying(UpdateErrorKind::UrlParse, "InvalidUrl",
                                                           url.error().message() + ": " + **proxy)));
        }
        builder.proxy = std::move(url).value();
    }
    if (*target) builder.target = std::move((*target)->text);

    auto client = ::updater::build_update_client(std::move(builder));
    if (!client) return base::err(failure(client.error()));
    auto found = ::updater::check_for_update(*client);
    if (!found) return base::err(failure(found.error()));
    if (!found->has_value()) return no_update_metadata();
    lumen::ResourceTable* table = resources_of(invocation);
    if (table == nullptr) return base::err(no_page_view());
    auto stored = std::make_shared<PendingUpdateResource>(std::move(**found));
    auto rid = table->add(stored);
    if (!rid) return base::err(resource_limit_reached(rid.error()));
    return update_metadata(stored->pending, *rid);
}

// What download and download_and_install share: a copy of the stored update with the page's headers and
// timeout, downloaded with progress on the page's channel, and verified.
Step<::updater::PackageBuffer> download(const UpdaterCommandContext& context, const CommandInvocation& invocation,
                                        ::updater::PendingUpdate& copy) {
    const CommandArgs args(invocation);
    auto rid = args.required<lumen::ResourceId>("rid");
    if (!rid) return base::err(std::move(rid).error());
    auto channel = args.channel("onEvent");
    if (!channel) return base::err(std::move(channel).error());
    auto headers = args.optional<HeaderPairs>("headers");
    if (!headers) return base::err(std::move(headers).error());
    auto timeout = args.optional<TimeoutMilliseconds>("timeout");
    if (!timeout) return base::err(std::move(timeout).error());

    auto stored = look_up<PendingUpdateResource>(invocation, *rid);
    if (!stored) return base::err(std::move(stored).error());
    copy = (*stored)->pending;
    if (*headers) {
        auto replaced = download_headers(**headers);
        if (!replaced) return base::err(failure(replaced.error()));
        copy.headers = std::move(replaced).value();
    }
    if (*timeout) copy.timeout = (*timeout)->value;
    copy.time_limits = context.time_limits;

    const lumen::PageChannel& events = *channel;
    bool started = false;
    auto bytes = ::updater::download_update(
        copy,
        [&](std::size_t chunk_length, std::optional<std::uint64_t> total) {
            if (!started) {
                started = true;
                events.send({{"event", "Started"},
                             {"data", {{"contentLength", total ? nlohmann::json(*total) : nlohmann::json(nullptr)}}}});
            }
            events.send({{"event", "Progress"}, {"data", {{"chunkLength", chunk_length}}}});
        },
        [&] { events.send({{"event", "Finished"}}); });
    if (!bytes) return base::err(failure(bytes.error()));
    return std::move(bytes).value();
}

Step<Reply> download_command(const UpdaterCommandContext& context, const CommandInvocation& invocation) {
    ::updater::PendingUpdate copy;
    auto bytes = download(context, invocation, copy);
    if (!bytes) return base::err(std::move(bytes).error());
    lumen::ResourceTable* table = resources_of(invocation);
    if (table == nullptr) return base::err(no_page_view());
    auto rid = table->add(std::make_shared<DownloadedPackage>(std::move(bytes).value()));
    if (!rid) return base::err(resource_limit_reached(rid.error()));
    return Reply(*rid);
}

Step<Reply> download_and_install(const UpdaterCommandContext& context, const CommandInvocation& invocation) {
    ::updater::PendingUpdate copy;
    auto bytes = download(context, invocation, copy);
    if (!bytes) return base::err(std::move(bytes).error());
    auto installed = ::updater::install_update(copy, bytes->bytes(), context.install_environment);
    if (!installed) return base::err(failure(installed.error()));
    return Reply(nullptr);
}

Step<Reply> install(const UpdaterCommandContext& context, const CommandInvocation& invocation) {
    const CommandArgs args(invocation);
    auto update_rid = args.required<lumen::ResourceId>("updateRid");
    if (!update_rid) return base::err(std::move(update_rid).error());
    auto bytes_rid = args.required<lumen::ResourceId>("bytesRid");
    if (!bytes_rid) return base::err(std::move(bytes_rid).error());
    auto update = look_up<PendingUpdateResource>(invocation, *update_rid);
    if (!update) return base::err(std::move(update).error());
    auto package = look_up<DownloadedPackage>(invocation, *bytes_rid);
    if (!package) return base::err(std::move(package).error());

    ::updater::PendingUpdate pending = (*update)->pending;
    auto installed = ::updater::install_update(pending, (*package)->bytes.bytes(), context.install_environment);
    if (!installed) return base::err(failure(installed.error()));
    if (lumen::ResourceTable* table = resources_of(invocation)) (void)table->take<DownloadedPackage>(*bytes_rid);
    return Reply(nullptr);
}

using Command = Step<Reply> (*)(const UpdaterCommandContext&, const CommandInvocation&);

struct NamedCommand {
    Command run = nullptr;
    bool reaches_servers = false;  // runs on the request pool rather than the task runtime
};

NamedCommand command_named(const std::string& name) {
    if (name == "check") return {check, true};
    if (name == "download") return {download_command, true};
    if (name == "download_and_install") return {download_and_install, true};
    if (name == "install") return {install, false};
    return {};
}

void answer(const lumen::CommandReplier& replier, Step<Reply> outcome) {
    if (outcome) {
        lumen::resolve_command_in_order(replier, *outcome);
    } else {
        lumen::reject_command(replier, std::move(outcome).error());
    }
}

}  // namespace

bool handle_updater_command(const std::shared_ptr<const UpdaterCommandContext>& context,
                            lumen::CommandInvocation& invocation) {
    const NamedCommand command = command_named(invocation.message.name);
    if (command.run == nullptr) return false;
    const lumen::CommandReplier replier = invocation.replier;  // shares the one responder
    auto job = [context, run = command.run, invocation = std::move(invocation)] {
        answer(invocation.replier, run(*context, invocation));
    };
    if (!command.reaches_servers) {
        lumen::detach_task(lumen::TaskRuntime::get().spawn_async(std::move(job)));
    } else if (!context->requests->try_submit(std::move(job))) {
        lumen::reject_command(replier, CommandError::text(requests_busy_text()));
    }
    return true;
}

}  // namespace plugins::updater
