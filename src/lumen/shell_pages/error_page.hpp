// The shell's own error page: shown when a page keeps losing its web process, or when a
// main-frame load fails. It runs no script, loads nothing and offers one button that
// asks the shell to try again; its texts are Chinese.
#pragma once

#include <string>
#include <variant>

namespace lumen {

// Why a main-frame load failed, as far as the page tells the user.
// `ConnectionFailed` is any other failure on the way to the server; `Other` is a failure
// that no network change mends (an address the web view cannot load, say).
enum class LoadFailure { NoNetwork, NameNotResolved, ConnectionRefused, ConnectionFailed, SecureConnectionFailed, Other };

// The page's web process ended too often in a short time.
struct PageKeptEnding {};
// Loading an address of `host` failed (the host is empty for addresses without one).
struct LoadFailed {
    std::string host;
    LoadFailure failure = LoadFailure::Other;
};
using ErrorPage = std::variant<PageKeptEnding, LoadFailed>;

// Whether the shell tries a failed load again by itself (when the network may come back)
// or waits for the button.
bool retries_by_itself(LoadFailure failure);

// The page's markup; its button sends the retry address's form.
std::string error_page_html(const ErrorPage& page);

}  // namespace lumen
