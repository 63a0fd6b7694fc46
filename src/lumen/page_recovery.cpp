#include "lumen/page_recovery.hpp"

#include "base/concat.hpp"
#include "support/url/url.hpp"

#include <algorithm>

namespace lumen {

namespace {

std::string host_of(std::string_view address) {
    auto url = support::url::parse_url(address);
    return url ? url->host_string() : std::string();
}

}  // namespace

RecoveryStep PageRecovery::on_process_ended(WebProcessEnd reason, std::string_view current_address,
                                            Clock::time_point now) {
    if (reason == WebProcessEnd::EndedByShell) return LeavePageDown{};
    // The error page's own process ending is not the page's fault: show it again.
    if (shown_) {
        try_under_way_ = false;
        return ShowErrorPage{*shown_};
    }

    while (!recent_ends_.empty() && now - recent_ends_.front() > kEndSpan) recent_ends_.pop_front();
    recent_ends_.push_back(now);
    std::string address = current_address.empty() ? start_address_ : std::string(current_address);
    if (recent_ends_.size() < kEndsBeforeErrorPage) return ReloadPage{std::move(address)};
    retry_address_ = std::move(address);
    shown_ = PageKeptEnding{};
    return ShowErrorPage{*shown_};
}

ShowErrorPage PageRecovery::on_load_failed(std::string_view address, LoadFailure failure) {
    retry_address_ = address.empty() ? start_address_ : std::string(address);
    shown_ = LoadFailed{host_of(retry_address_), failure};
    ++failed_tries_;
    try_under_way_ = false;
    return ShowErrorPage{*shown_};
}

void PageRecovery::on_page_committed() {
    shown_.reset();
    failed_tries_ = 0;
    try_under_way_ = false;
}

std::optional<std::string> PageRecovery::on_retry() {
    if (!shown_) return std::nullopt;
    if (std::holds_alternative<PageKeptEnding>(*shown_)) recent_ends_.clear();
    try_under_way_ = true;
    return retry_address_;
}

std::optional<std::string> PageRecovery::on_network_available() {
    if (!retry_pause()) return std::nullopt;
    return on_retry();
}

std::optional<PageRecovery::Clock::duration> PageRecovery::retry_pause() const {
    const auto* failed = shown_ ? std::get_if<LoadFailed>(&*shown_) : nullptr;
    if (failed == nullptr || !retries_by_itself(failed->failure) || try_under_way_) return std::nullopt;
    Clock::duration pause = kFirstRetryPause;
    for (std::size_t tries = 1; tries < failed_tries_ && pause < kLongestRetryPause; ++tries) pause *= 2;
    return std::min(pause, kLongestRetryPause);
}

namespace {

// The address as a report names it: its first kReportedAddressLength bytes.
std::string reported_address(std::string_view address) {
    if (address.empty()) return "no address";
    if (address.size() <= kReportedAddressLength) return std::string(address);
    return base::concat({address.substr(0, kReportedAddressLength), "…"});
}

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
    return base::concat({"the web process of page view `", page_label, "` ", reason_text(reason), " on ",
                         reported_address(address), ": ", step_text(step), "\n"});
}

std::string load_failure_report(std::string_view page_label, std::string_view address, std::string_view failure) {
    return base::concat({"page view `", page_label, "` could not load ", reported_address(address), " (", failure,
                         "): showing the error page\n"});
}

std::string shell_page_refusal_report(std::string_view page_label, std::string_view address) {
    return base::concat(
        {"page view `", page_label, "` may not navigate to the shell's page ", reported_address(address), "\n"});
}

}  // namespace lumen
