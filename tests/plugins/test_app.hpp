// Small fixtures: an application context and a handle on an application that is not running.
#pragma once

#include "lumen/app_context.hpp"
#include "lumen/application.hpp"

#include <memory>

namespace plugins::testing {

inline lumen::AppContext test_context(lumen::PluginSettings settings = {}) {
    lumen::AppContext context;
    context.configuration.display_name = "Mirelune";
    context.configuration.plugins = std::move(settings);
    context.package_identity.package_name = "Mirelune";
    return context;
}

inline lumen::ApplicationHandle idle_app(lumen::PluginSettings settings = {}) {
    return lumen::ApplicationHandle(
        std::make_shared<lumen::AppShared>(test_context(std::move(settings)), lumen::CommandKey::draw().value()));
}

}  // namespace plugins::testing
