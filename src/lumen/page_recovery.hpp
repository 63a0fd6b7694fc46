// How a page view comes back when its web process ends or its main-frame load fails.
// After an end the page is loaded again, until the process has ended too often in a short
// time; then the shell's error page stays until the user asks to try again. After a failed
// load the error page names the address's host and the load is tried again by the button,
// by itself after a growing pause, and as soon as the network comes back.
#pragma once

#include "lumen/shell_pages/error_page.hpp"

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace lumen {

enum class WebProcessEnd { Crashed, ExceededMemoryLimit, EndedByShell };

struct ReloadPage {
    std::string address;
};
struct ShowErrorPage {
    ErrorPage page;
};
struct LeavePageDown {};  // the shell ended the process itself
using RecoveryStep = std::variant<ReloadPage, ShowErrorPage, LeavePageDown>;

class PageRecovery {
public:
    using Clock = std::chrono::steady_clock;
    // This many ends within the span show the error page instead of a reload.
    static constexpr std::size_t kEndsBeforeErrorPage = 3;
    static constexpr Clock::duration kEndSpan = std::chrono::seconds(60);
    // Pauses before a failed load is tried again by itself: the first, doubled after each
    // failed try, up to the longest.
    static constexpr Clock::duration kFirstRetryPause = std::chrono::seconds(2);
    static constexpr Clock::duration kLongestRetryPause = std::chrono::seconds(30);

    // `start_address` is loaded again when the view had no address yet.
    explicit PageRecovery(std::string start_address) : start_address_(std::move(start_address)) {}

    RecoveryStep on_process_ended(WebProcessEnd reason, std::string_view current_address, Clock::time_point now);

    // A main-frame load of `address` failed: the error page to show.
    ShowErrorPage on_load_failed(std::string_view address, LoadFailure failure);

    // A page other than the shell's own was committed: the error page is gone.
    void on_page_committed();

    // The error page's button, or its pause has passed: the address to load again; nothing
    // while no error page shows. The error page stays until a page is committed.
    std::optional<std::string> on_retry();

    // The network came back: the address to load again when the error page of a failed
    // load shows and no try is under way.
    std::optional<std::string> on_network_available();

    // How long the error page waits before trying again by itself; nothing when it waits
    // for the button (or no error page shows).
    std::optional<Clock::duration> retry_pause() const;

    bool shows_error_page() const { return shown_.has_value(); }

private:
    std::string start_address_;
    std::string retry_address_;
    std::deque<Clock::time_point> recent_ends_;
    std::optional<ErrorPage> shown_;
    std::size_t failed_tries_ = 0;  // failed loads since a page was last committed
    bool try_under_way_ = false;
};

// Standard-error lines name an address by at most this many bytes.
inline constexpr std::size_t kReportedAddressLength = 512;

// The one standard-error line for an end of `page_label`'s web process.
std::string web_process_end_report(std::string_view page_label, WebProcessEnd reason, std::string_view address,
                                   const RecoveryStep& step);

// The one standard-error line for a failed main-frame load of `address`, with the web
// view's description of the failure.
std::string load_failure_report(std::string_view page_label, std::string_view address, std::string_view failure);

// The standard-error line for a navigation of `page_label` to a shell page, refused.
std::string shell_page_refusal_report(std::string_view page_label, std::string_view address);

}  // namespace lumen
