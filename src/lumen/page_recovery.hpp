// How a page view comes back when its web process ends: the page is loaded again, until
// the process has ended too often in a short time; then the shell's error page stays
// until the user asks to try again.
#pragma once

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
struct ShowErrorPage {};
struct LeavePageDown {};  // the shell ended the process itself
using RecoveryStep = std::variant<ReloadPage, ShowErrorPage, LeavePageDown>;

// The error page's "try again" address (on the asset scheme, any query allowed).
inline constexpr std::string_view kRetryPath = "/__lumen__/retry";
bool is_retry_address(std::string_view address);

class PageRecovery {
public:
    using Clock = std::chrono::steady_clock;
    // This many ends within the span show the error page instead of a reload.
    static constexpr std::size_t kEndsBeforeErrorPage = 3;
    static constexpr Clock::duration kEndSpan = std::chrono::seconds(60);

    // `start_address` is loaded again when the view had no address yet.
    explicit PageRecovery(std::string start_address) : start_address_(std::move(start_address)) {}

    RecoveryStep on_process_ended(WebProcessEnd reason, std::string_view current_address, Clock::time_point now);

    // The error page's button: the address to load again, with the count of ends started
    // afresh; nothing while the error page is not shown.
    std::optional<std::string> on_retry();

    bool shows_error_page() const { return shows_error_page_; }

private:
    std::string start_address_;
    std::string retry_address_;
    std::deque<Clock::time_point> recent_ends_;
    bool shows_error_page_ = false;
};

// The one standard-error line for an end of `page_label`'s web process.
std::string web_process_end_report(std::string_view page_label, WebProcessEnd reason, std::string_view address,
                                   const RecoveryStep& step);

}  // namespace lumen
