// The run-time decision on one page command that passed the command-key test.
#pragma once

#include "lumen/acl/command_authority.hpp"
#include "lumen/acl/origin_classifier.hpp"
#include "support/url/url.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace lumen::acl {

// The command goes on to its handler, with the grants that allowed it when there are any.
struct CommandAllowed {
    std::optional<GrantList> grants;
};
// The command is answered with `message` and reaches no handler.
struct CommandRefused {
    std::string message;
};
using AccessDecision = std::variant<CommandAllowed, CommandRefused>;

// Classifies the page's origin, checks the grants under the authority's lock, and refuses a
// "plugin:" command (any command once the application has a manifest of its own) that no
// grant allows; the channel-fetch command is never refused.
AccessDecision authorize_page_command(CommandAuthority& authority, std::string_view command,
                                      std::string_view window_label, std::string_view page_view_label,
                                      const support::url::Url& page_url, const OriginClassifier& classifier);

}  // namespace lumen::acl
