#include "lumen/page_recovery.hpp"

#include "lumen/names/shell_name.hpp"

namespace lumen {

bool is_retry_address(std::string_view address) {
    const std::string base = std::string(kAssetScheme) + "://localhost" + std::string(kRetryPath);
    if (!address.starts_with(base)) return false;
    const std::string_view rest = address.substr(base.size());
    return rest.empty() || rest.front() == '?' || rest.front() == '#';
}

RecoveryStep PageRecovery::on_process_ended(WebProcessEnd reason, std::string_view current_address,
                                            Clock::time_point now) {
    if (reason == WebProcessEnd::EndedByShell) return LeavePageDown{};
    // The error page's own process ending is not the page's fault: show it again.
    if (shows_error_page_) return ShowErrorPage{};

    while (!recent_ends_.empty() && now - recent_ends_.front() > kEndSpan) recent_ends_.pop_front();
    recent_ends_.push_back(now);
    std::string address = current_address.empty() ? start_address_ : std::string(current_address);
    if (recent_ends_.size() < kEndsBeforeErrorPage) return ReloadPage{std::move(address)};
    retry_address_ = std::move(address);
    shows_error_page_ = true;
    return ShowErrorPage{};
}

std::optional<std::string> PageRecovery::on_retry() {
    if (!shows_error_page_) return std::nullopt;
    shows_error_page_ = false;
    recent_ends_.clear();
    return std::move(retry_address_);
}

namespace {

std::string_view reason_text(WebProcessEnd reason) {
    switch (reason) {
        case WebProcessEnd::Crashed: return "crashed";
        case WebProcessEnd::ExceededMemoryLimit: return "exceeded its memory limit";
        case WebProcessEnd::EndedByShell: return "was ended by the shell";
    }
    return "ended";
}

std::string_view step_text(const RecoveryStep& step) {
    if (std::holds_alternative<ReloadPage>(step)) return "loading the page again";
    if (std::holds_alternative<ShowErrorPage>(step)) return "showing the error page";
    return "leaving the page down";
}

}  // namespace

std::string web_process_end_report(std::string_view page_label, WebProcessEnd reason, std::string_view address,
                                   const RecoveryStep& step) {
    std::string line = "the web process of page view `";
    line += page_label;
    line += "` ";
    line += reason_text(reason);
    line += " on ";
    line += address.empty() ? std::string_view("no address") : address;
    line += ": ";
    line += step_text(step);
    line += '\n';
    return line;
}

}  // namespace lumen
