// How a core plug-in's command handler, made before the application exists, reaches it:
// the plug-in's set-up hook links the application without keeping it alive.
#pragma once

#include "lumen/application.hpp"
#include "lumen/bridge/command_reply.hpp"
#include "lumen/plugin.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace lumen {

class AppLink {
public:
    // A set-up hook that links the application.
    static PluginSetupHook linking(const std::shared_ptr<AppLink>& link) {
        return [link](ApplicationHandle& handle, const nlohmann::json&) -> base::Status<PluginSetupError> {
            std::lock_guard guard(link->mutex_);
            link->app_ = handle.weak();
            return base::ok();
        };
    }

    // The application, or nothing before set-up and once it is gone.
    std::optional<ApplicationHandle> handle() const {
        std::lock_guard guard(mutex_);
        auto shared = app_.lock();
        if (!shared) return std::nullopt;
        return ApplicationHandle(std::move(shared));
    }

private:
    mutable std::mutex mutex_;
    std::weak_ptr<AppShared> app_;
};

// The answer of a command that arrives before the plug-in is set up.
inline CommandError core_plugin_not_ready(std::string_view plugin) {
    std::string text = "the ";
    text += plugin;
    text += " plug-in is not set up";
    return CommandError::text(std::move(text));
}

}  // namespace lumen
