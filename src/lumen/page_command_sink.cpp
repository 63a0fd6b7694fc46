#include "lumen/page_command_sink.hpp"

#include "lumen/application.hpp"
#include "lumen/bridge/dispatch_page_command.hpp"
#include "lumen/names/shell_name.hpp"

#include <array>
#include <string_view>

namespace lumen {

namespace {

constexpr std::array<std::string_view, 2> kCustomSchemes = {kAssetScheme, kCommandScheme};

}  // namespace

PageCommandSink make_page_command_sink(const std::shared_ptr<AppShared>& app) {
    auto classifier = std::make_shared<const acl::OriginClassifier>(acl::custom_scheme_classifier(kCustomSchemes));
    // An application built without an authority grants nothing.
    std::shared_ptr<acl::CommandAuthority> authority = app->context.command_authority;
    if (!authority) authority = std::make_shared<acl::CommandAuthority>(acl::new_command_authority({}, {}));
    std::weak_ptr<AppShared> weak_app = app;
    return [weak_app, classifier, authority](PageCommandArrival arrival) {
        const std::shared_ptr<AppShared> shared = weak_app.lock();
        if (!shared) return DispatchOutcome::Dropped;
        const PluginHandlerLookup plugin_handler = [&shared](std::string_view name) {
            return shared->plugins.command_handler(name);
        };
        const PageCommandRoutes routes{shared->key, *authority, *classifier, plugin_handler, shared->command_handler};
        return dispatch_page_command(routes, std::move(arrival));
    };
}

}  // namespace lumen
