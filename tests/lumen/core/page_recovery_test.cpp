// When a page view's web process ends: reloads, the error page after three ends within
// sixty seconds, the error page's retry, and the report line. When a main-frame load
// fails: the error page naming the host, and the tries again by button, pause and network.
#include "lumen/page_recovery.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using lumen::LeavePageDown;
using lumen::LoadFailed;
using lumen::LoadFailure;
using lumen::PageRecovery;
using lumen::RecoveryStep;
using lumen::ReloadPage;
using lumen::ShowErrorPage;
using lumen::WebProcessEnd;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The start address and the current page differ, so a test can tell which one a reload or retry
// chose.
constexpr const char* kStart = "https://app.example/";
constexpr const char* kPage = "https://app.example/chat/7";

// The fake clock: a fixed origin plus the test's offsets.
PageRecovery::Clock::time_point at(PageRecovery::Clock::duration offset) {
    // All test times are offsets from a fixed origin 1000 hours after the clock's epoch.
    return PageRecovery::Clock::time_point(std::chrono::hours(1000)) + offset;
}

enum class Step { Reload, ErrorPage, Down };

// Any step that is neither ReloadPage nor ShowErrorPage counts as Down.
Step kind_of(const RecoveryStep& step) {
    if (std::holds_alternative<ReloadPage>(step)) return Step::Reload;
    if (std::holds_alternative<ShowErrorPage>(step)) return Step::ErrorPage;
    return Step::Down;
}

struct End {
    PageRecovery::Clock::duration offset;
    // An end's reason defaults to Crashed, so most cases below give only an offset.
    WebProcessEnd reason = WebProcessEnd::Crashed;
};

// A new PageRecovery for each case, with every end reported while kPage is the current address.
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
    // Example for "a sliding span": at 100 s only the ends at 59 s and 100 s lie within sixty
    // seconds, so the page reloads. At 118 s the ends at 59, 100 and 118 s make three, so the
    // error page shows. An end by the shell gives Down and is not counted, so 0 s and 2 s are two
    // ends, not three.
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
    // An empty current address makes the reload fall back to the start address.
    step = recovery.on_process_ended(WebProcessEnd::Crashed, "", at(seconds(1)));
    ASSERT_TRUE(std::holds_alternative<ReloadPage>(step));
    EXPECT_EQ(std::get<ReloadPage>(step).address, kStart);
}

TEST(PageRecovery, TheErrorPageStaysUntilRetriedThenTheCountStartsAfresh) {
    PageRecovery recovery(kStart);
    // Before any error page has shown, the retry button gives no address.
    EXPECT_EQ(recovery.on_retry(), std::nullopt) << "no error page shown yet";
    // Three crashes at 0, 1 and 2 s put the third within sixty seconds of the first, which shows
    // the error page.
    for (int second = 0; second < 3; ++second) recovery.on_process_ended(WebProcessEnd::Crashed, kPage, at(seconds(second)));
    ASSERT_TRUE(recovery.shows_error_page());

    // The error page's own process ending shows it again; nothing reloads by itself.
    const auto again = recovery.on_process_ended(WebProcessEnd::Crashed, "lumen://localhost/__lumen__/error.html",
                                                 at(seconds(4)));
    // An end while the error page itself shows gives the error page again, not a reload.
    EXPECT_TRUE(std::holds_alternative<ShowErrorPage>(again));

    // The button works as long as the page shows: until a page is committed.
    EXPECT_EQ(recovery.on_retry(), kPage) << "the page shown when the ends became too many";
    EXPECT_EQ(recovery.on_retry(), kPage) << "pressed again before the page came";
    EXPECT_TRUE(recovery.shows_error_page());
    // The error page for repeated ends has no timed retry, and the network coming back does not
    // retry it either.
    EXPECT_EQ(recovery.retry_pause(), std::nullopt) << "this page waits for the button";
    EXPECT_EQ(recovery.on_network_available(), std::nullopt);
    // A committed page hides the error page and resets the count of ends.
    recovery.on_page_committed();
    EXPECT_FALSE(recovery.shows_error_page());
    EXPECT_EQ(recovery.on_retry(), std::nullopt);

    // Within the same minute, two more ends reload again before the third shows the page.
    std::vector<Step> after;
    // The ends at 5, 6 and 7 s are within a minute of the earlier ends at 0 to 4 s. Yet only the
    // third shows the error page, because the commit started the count afresh.
    for (int second = 5; second < 8; ++second) {
        after.push_back(kind_of(recovery.on_process_ended(WebProcessEnd::Crashed, kPage, at(seconds(second)))));
    }
    EXPECT_EQ(after, (std::vector<Step>{Step::Reload, Step::Reload, Step::ErrorPage}));
}

// Failed loads: the page names the failed address's host; pauses double from two
// seconds up to thirty while loads keep failing, and start afresh once a page came.
TEST(PageRecovery, AFailedLoadShowsItsHostAndIsTriedAgainAfterGrowingPauses) {
    PageRecovery recovery(kStart);
    // The host keeps the port and drops the path and the query.
    const auto shown = recovery.on_load_failed("https://app.example:8443/chat/7?q=1", LoadFailure::ConnectionRefused);
    const auto* page = std::get_if<LoadFailed>(&shown.page);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->host, "app.example:8443");
    EXPECT_EQ(page->failure, LoadFailure::ConnectionRefused);

    std::vector<long> pauses;
    for (int failures = 0; failures < 7; ++failures) {
        const auto pause = recovery.retry_pause();
        ASSERT_TRUE(pause.has_value());
        pauses.push_back(std::chrono::duration_cast<seconds>(*pause).count());
        EXPECT_EQ(recovery.on_retry(), "https://app.example:8443/chat/7?q=1");
        // on_retry starts a try, and no pause is given until that try fails again.
        EXPECT_EQ(recovery.retry_pause(), std::nullopt) << "no pause runs while a try is under way";
        recovery.on_load_failed("https://app.example:8443/chat/7?q=1", LoadFailure::ConnectionRefused);
    }
    // The pause doubles from 2 s, 2·2^n: 2, 4, 8, 16. The next value, 32, is capped at 30, and the
    // pause stays there.
    EXPECT_EQ(pauses, (std::vector<long>{2, 4, 8, 16, 30, 30, 30}));

    recovery.on_page_committed();
    EXPECT_FALSE(recovery.shows_error_page());
    EXPECT_EQ(recovery.retry_pause(), std::nullopt);
    // A failure with an empty address, after a commit, starts the pause again at 2 s, and its
    // retry goes to kStart.
    recovery.on_load_failed("", LoadFailure::NoNetwork);
    EXPECT_EQ(recovery.retry_pause(), seconds(2)) << "a page came in between";
    EXPECT_EQ(recovery.on_retry(), kStart) << "a load without an address tries the start address";
}

TEST(PageRecovery, TheNetworkComingBackTriesOnceAndOnlyForFailuresItCanMend) {
    struct Case {
        LoadFailure failure;
        bool by_itself;
    };
    // Only the Other failure gets no timed pause and no retry when the network comes back.
    const Case cases[] = {
        {LoadFailure::NoNetwork, true},
        {LoadFailure::NameNotResolved, true},
        {LoadFailure::ConnectionRefused, true},
        {LoadFailure::ConnectionFailed, true},
        {LoadFailure::SecureConnectionFailed, true},
        {LoadFailure::Other, false},
    };
    for (const Case& c : cases) {
        PageRecovery recovery(kStart);
        recovery.on_load_failed(kPage, c.failure);
        EXPECT_EQ(recovery.retry_pause().has_value(), c.by_itself) << static_cast<int>(c.failure);
        if (!c.by_itself) {
            EXPECT_EQ(recovery.on_network_available(), std::nullopt);
            EXPECT_EQ(recovery.on_retry(), kPage) << "the button always works";
            continue;
        }
        EXPECT_EQ(recovery.on_network_available(), kPage) << static_cast<int>(c.failure);
        // While the try started by the network is under way, a second network signal gives
        // nothing.
        EXPECT_EQ(recovery.on_network_available(), std::nullopt) << "a try is under way already";
        EXPECT_EQ(recovery.on_retry(), kPage) << "the button works even so";
    }
    PageRecovery quiet(kStart);
    // A PageRecovery with no failure has nothing to retry when the network comes back.
    EXPECT_EQ(quiet.on_network_available(), std::nullopt) << "no error page";
}

// A web process end while a failed load's page shows keeps that page; it does not count.
TEST(PageRecovery, AProcessEndOnTheLoadFailurePageShowsItAgain) {
    PageRecovery recovery(kStart);
    recovery.on_load_failed("https://app.example/", LoadFailure::NameNotResolved);
    // After this retry a try is under way. The process ends below happen during it.
    recovery.on_retry();
    // Four ends within four seconds would show the error page for repeated ends if they counted.
    // Instead each end shows the load-failure page again.
    for (int second = 0; second < 4; ++second) {
        const auto step = recovery.on_process_ended(WebProcessEnd::Crashed, "", at(seconds(second)));
        const auto* shown = std::get_if<ShowErrorPage>(&step);
        ASSERT_NE(shown, nullptr);
        const auto* page = std::get_if<LoadFailed>(&shown->page);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->host, "app.example");
    }
    // The end stopped the try under way, so a pause of 2 s runs again.
    EXPECT_EQ(recovery.retry_pause(), seconds(2)) << "the end stopped the try, the pause runs again";
}

TEST(WebProcessEndReport, OneLineWithReasonAddressAndWhatFollows) {
    EXPECT_EQ(lumen::web_process_end_report("main", WebProcessEnd::Crashed, kPage, ReloadPage{kPage}),
              "the web process of page view `main` crashed on https://app.example/chat/7: loading the page again\n");
    EXPECT_EQ(lumen::web_process_end_report("main", WebProcessEnd::ExceededMemoryLimit, kPage, ShowErrorPage{lumen::PageKeptEnding{}}),
              "the web process of page view `main` exceeded its memory limit on https://app.example/chat/7: "
              "showing the error page\n");
    EXPECT_EQ(lumen::web_process_end_report("side", WebProcessEnd::EndedByShell, "", LeavePageDown{}),
              "the web process of page view `side` was ended by the shell on no address: leaving the page down\n");
    EXPECT_EQ(lumen::load_failure_report("main", "https://app.example/", "Connection refused"),
              "page view `main` could not load https://app.example/ (Connection refused): showing the error page\n");
    // A page chooses the addresses it navigates to: a line names at most 512 bytes of one.
    const std::string long_address = "https://app.example/" + std::string(4000, 'a');
    EXPECT_EQ(lumen::shell_page_refusal_report("main", long_address),
              "page view `main` may not navigate to the shell's page " + long_address.substr(0, 512) + "…\n");
}

}  // namespace
