// The grant check: which grants of the authority let a page call a command.
#pragma once

#include "lumen/acl/command_authority.hpp"
#include "support/url/url.hpp"

#include <optional>
#include <string_view>

namespace lumen::acl {

// Where a command request comes from: the window shell's own pages, or a remote page.
class CommandOrigin {
public:
    static CommandOrigin local() { return CommandOrigin(nullptr); }
    // Borrows the page URL, which must outlive the origin.
    static CommandOrigin remote(const support::url::Url& page_url) { return CommandOrigin(&page_url); }

    bool is_local() const { return page_url_ == nullptr; }
    const support::url::Url* remote_url() const { return page_url_; }

private:
    explicit CommandOrigin(const support::url::Url* page_url) : page_url_(page_url) {}
    const support::url::Url* page_url_;
};

// Copies of the grants under `command` that match the origin and a label, in table order;
// nothing when a denial matches the origin or no grant matches. The caller holds the
// authority's lock.
std::optional<GrantList> check_command_access(const CommandAuthority& authority, std::string_view command,
                                              std::string_view window_label, std::string_view page_view_label,
                                              const CommandOrigin& origin);

}  // namespace lumen::acl
