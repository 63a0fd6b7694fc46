#include "lumen/acl/page_command_authorization.hpp"

#include "lumen/acl/command_access.hpp"
#include "lumen/names/plugin_command_name.hpp"
#include "lumen/names/shell_name.hpp"

#include <mutex>
#include <utility>

namespace lumen::acl {

AccessDecision authorize_page_command(CommandAuthority& authority, std::string_view command,
                                      std::string_view window_label, std::string_view page_view_label,
                                      const support::url::Url& page_url, const OriginClassifier& classifier) {
    const CommandOrigin origin = classify_page_origin(classifier, page_url);
    std::optional<GrantList> grants;
    bool app_manifest = false;
    {
        std::lock_guard lock(*authority.mutex);
        grants = check_command_access(authority, command, window_label, page_view_label, origin);
        app_manifest = has_app_manifest(authority);
    }
    const bool subject = (is_plugin_command(command) || app_manifest) && command != kChannelFetchCommand;
    if (subject && !grants) {
        constexpr std::string_view prefix = "Command ", suffix = " not allowed by ACL";
        std::string message;
        message.reserve(prefix.size() + command.size() + suffix.size());
        message.append(prefix).append(command).append(suffix);
        return CommandRefused{std::move(message)};
    }
    return CommandAllowed{std::move(grants)};
}

}  // namespace lumen::acl
