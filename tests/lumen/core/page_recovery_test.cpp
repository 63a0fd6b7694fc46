// When a page view's web process ends: reloads, the error page after three ends within
// sixty seconds, the error page's retry, and the report line.
#include "lumen/page_recovery.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using lumen::LeavePageDown;
using lumen::PageRecovery;
using lumen::RecoveryStep;
using lumen::ReloadPage;
using lumen::ShowErrorPage;
using lumen::WebProcessEnd;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* kStart = "https://app.example/";
constexpr const char* kPage = "https://app.example/chat/7";

// The fake clock: a fixed origin plus the test's offsets.
PageRecovery::Clock::time_point at(PageRecovery::Clock::duration offset) {
    return PageRecovery::Clock::time_point(std::chrono::hours(1000)) + offset;
}

enum class Step { Reload, ErrorPage, Down };

Step kind_of(const RecoveryStep& step) {
    if (std::holds_alternative<ReloadPage>(step)) return Step::Reload;
    if (std::holds_alternative<ShowErrorPage>(step)) return Step::ErrorPage;
    return Step::Down;
}

struct End {
    PageRecovery::Clock::duration offset;
    WebProcessEnd reason = WebProcessEnd::Crashed;
};

std::vector<Step> steps_for(const std::vector<End>& ends) {
    PageRecovery recovery(kStart);
    std::vector<Step> steps;
    for (const End& end : ends) steps.push_back(kind_of(recovery.on_process_ended(end.reason, kPage, at(end.offset))));
    return steps;
}

TEST(PageRecovery, ReloadsUntilThreeEndsFallWithinSixtySeconds) {
    using enum Step;
    const auto memory = WebProcessEnd::ExceededMemoryLimit;
    const auto shell = WebProcessEnd::EndedByShell;
    struct Case {
        const char* what;
        std::vector<End> ends;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"one end", {{seconds(0)}}, {Reload}},
        {"three quick ends", {{seconds(0)}, {seconds(1)}, {seconds(2)}}, {Reload, Reload, ErrorPage}},
        {"memory limit counts like a crash", {{seconds(0), memory}, {seconds(5)}, {seconds(9), memory}},
         {Reload, Reload, ErrorPage}},
        {"the third exactly sixty seconds after the first", {{seconds(0)}, {seconds(30)}, {seconds(60)}},
         {Reload, Reload, ErrorPage}},
        {"the first has left the span", {{seconds(0)}, {seconds(30)}, {seconds(60) + milliseconds(1)}},
         {Reload, Reload, Reload}},
        {"a sliding span", {{seconds(0)}, {seconds(59)}, {seconds(100)}, {seconds(118)}},
         {Reload, Reload, Reload, ErrorPage}},
        {"slow ends forever", {{seconds(0)}, {seconds(61)}, {seconds(122)}, {seconds(183)}, {seconds(244)}},
         {Reload, Reload, Reload, Reload, Reload}},
        {"the shell's own ends neither reload nor count", {{seconds(0)}, {seconds(1), shell}, {seconds(2)}},
         {Reload, Down, Reload}},
    };
    for (const Case& c : cases) EXPECT_EQ(steps_for(c.ends), c.steps) << c.what;
}

TEST(PageRecovery, ReloadsTheCurrentAddressOrElseTheStartAddress) {
    PageRecovery recovery(kStart);
    auto step = recovery.on_process_ended(WebProcessEnd::Crashed, kPage, at(seconds(0)));
    ASSERT_TRUE(std::holds_alternative<ReloadPage>(step));
    EXPECT_EQ(std::get<ReloadPage>(step).address, kPage);
    step = recovery.on_process_ended(WebProcessEnd::Crashed, "", at(seconds(1)));
    ASSERT_TRUE(std::holds_alternative<ReloadPage>(step));
    EXPECT_EQ(std::get<ReloadPage>(step).address, kStart);
}

TEST(PageRecovery, TheErrorPageStaysUntilRetriedThenTheCountStartsAfresh) {
    PageRecovery recovery(kStart);
    EXPECT_EQ(recovery.on_retry(), std::nullopt) << "no error page shown yet";
    for (int second = 0; second < 3; ++second) recovery.on_process_ended(WebProcessEnd::Crashed, kPage, at(seconds(second)));
    ASSERT_TRUE(recovery.shows_error_page());

    // The error page's own process ending shows it again; nothing reloads by itself.
    const auto again = recovery.on_process_ended(WebProcessEnd::Crashed, "lumen://localhost/__lumen__/error.html",
                                                 at(seconds(4)));
    EXPECT_TRUE(std::holds_alternative<ShowErrorPage>(again));

    EXPECT_EQ(recovery.on_retry(), kPage) << "the page shown when the ends became too many";
    EXPECT_FALSE(recovery.shows_error_page());
    EXPECT_EQ(recovery.on_retry(), std::nullopt) << "one retry per error page";

    // Within the same minute, two more ends reload again before the third shows the page.
    std::vector<Step> after;
    for (int second = 5; second < 8; ++second) {
        after.push_back(kind_of(recovery.on_process_ended(WebProcessEnd::Crashed, kPage, at(seconds(second)))));
    }
    EXPECT_EQ(after, (std::vector<Step>{Step::Reload, Step::Reload, Step::ErrorPage}));
}

TEST(RetryAddress, OnlyTheErrorPagesButtonAddress) {
    const std::pair<std::string_view, bool> cases[] = {
        {"lumen://localhost/__lumen__/retry", true},
        {"lumen://localhost/__lumen__/retry?", true},  // what the page's empty form sends
        {"lumen://localhost/__lumen__/retry?a=1", true},
        {"lumen://localhost/__lumen__/retry#top", true},
        {"lumen://localhost/__lumen__/retryx", false},
        {"lumen://localhost/__lumen__/retry/more", false},
        {"lumen://localhost/__lumen__/retr", false},
        {"lumen://localhost.evil/__lumen__/retry", false},
        {"lumen://other/__lumen__/retry", false},
        {"https://localhost/__lumen__/retry", false},
        {"https://app.example/?lumen://localhost/__lumen__/retry", false},
        {"", false},
    };
    for (const auto& [address, expected] : cases) EXPECT_EQ(lumen::is_retry_address(address), expected) << address;
}

TEST(WebProcessEndReport, OneLineWithReasonAddressAndWhatFollows) {
    EXPECT_EQ(lumen::web_process_end_report("main", WebProcessEnd::Crashed, kPage, ReloadPage{kPage}),
              "the web process of page view `main` crashed on https://app.example/chat/7: loading the page again\n");
    EXPECT_EQ(lumen::web_process_end_report("main", WebProcessEnd::ExceededMemoryLimit, kPage, ShowErrorPage{}),
              "the web process of page view `main` exceeded its memory limit on https://app.example/chat/7: "
              "showing the error page\n");
    EXPECT_EQ(lumen::web_process_end_report("side", WebProcessEnd::EndedByShell, "", LeavePageDown{}),
              "the web process of page view `side` was ended by the shell on no address: leaving the page down\n");
}

}  // namespace
