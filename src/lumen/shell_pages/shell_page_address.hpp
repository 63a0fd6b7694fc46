// Where the shell's own pages live: a reserved path of the asset scheme. Only the shell
// shows them; a page cannot navigate there, and the asset scheme serves nothing under it.
#pragma once

#include <string>
#include <string_view>

namespace lumen {

inline constexpr std::string_view kShellPagesPath = "/__lumen__";
inline constexpr std::string_view kErrorPagePath = "/__lumen__/error.html";
// The error page's "try again" address; the navigation goes nowhere, the shell acts on it.
inline constexpr std::string_view kRetryPath = "/__lumen__/retry";

// Whether an asset key lies on or under the reserved path.
bool is_shell_page_key(std::string_view key);

// Whether `address` is an asset-scheme address (of any host) whose path, decoded, lies
// on or under the reserved path. An address that does not parse is not one.
bool is_shell_page_address(std::string_view address);

// Whether `address` is the retry address, with any query or fragment.
bool is_retry_address(std::string_view address);

// The shell's own navigations to its pages get through, and nothing else does: each page
// is shown under an address with a fresh random mark, admitted for one navigation.
class ShellPageGate {
public:
    // The address to show the shell's page at `path` under; earlier admissions lapse.
    std::string admit(std::string_view path);

    // Whether a navigation to `address` may go ahead: any address outside the reserved
    // path, and the admitted address once.
    bool allows(std::string_view address);

private:
    std::string admitted_;
};

}  // namespace lumen
