// Small fixtures: an application context and a handle on an application that is not running.
#pragma once

#include "lumen/app_context.hpp"
#include "lumen/application.hpp"

#include <memory>
#include <vector>

namespace plugins::testing {

inline lumen::AppContext test_context(lumen::PluginSettings settings = {}) {
    lumen::AppContext context;
    context.configuration.display_name = "Mirelune";
    context.configuration.plugins = std::move(settings);
    context.package_identity.package_name = "Mirelune";
    return context;
}

// State a plug-in stores holds a handle on its application; the apps made here have their
// state released when the test program ends, so that nothing is left reachable only
// through that cycle.
class IdleApps {
public:
    static IdleApps& instance() {
        static IdleApps apps;
        return apps;
    }
    void keep(const std::shared_ptr<lumen::AppShared>& app) { apps_.push_back(app); }
    ~IdleApps() {
        for (const auto& weak : apps_)
            if (auto app = weak.lock()) app->state.clear();
    }

private:
    std::vector<std::weak_ptr<lumen::AppShared>> apps_;
};

inline lumen::ApplicationHandle idle_app(lumen::PluginSettings settings = {}) {
    auto app = std::make_shared<lumen::AppShared>(test_context(std::move(settings)), lumen::CommandKey::draw().value());
    IdleApps::instance().keep(app);
    return lumen::ApplicationHandle(std::move(app));
}

}  // namespace plugins::testing
