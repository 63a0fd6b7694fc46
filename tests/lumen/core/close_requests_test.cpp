/*
 * Tests CloseRequests, which, for each window label and a given time point, either sends a close
 * request to the page (AskPage) or closes the window. It also tests let_go, which uses up a
 * pending request. Time points are built from the clock's epoch plus offsets, so no real clock is
 * read.
 */
#include "lumen/close_requests.hpp"

#include <gtest/gtest.h>

namespace {

using lumen::CloseRequests;
using namespace std::chrono_literals;

// The page decides a first request; the user's next request within five seconds of it
// closes the window, a later one is a new first request.
TEST(CloseRequests, SecondRequestWithinFiveSecondsClosesLaterOnesAskThePageAgain) {
    // Each row gives the time between the first and second request and the decision for the
    // second. The 5000 ms row is Close and the 5001 ms row is AskPage, so the five-second bound
    // itself still closes.
    struct Row {
        std::chrono::milliseconds second_after;
        CloseRequests::Decision second;
    };
    for (const Row row : {Row{0ms, CloseRequests::Decision::Close}, Row{4999ms, CloseRequests::Decision::Close},
                          Row{5000ms, CloseRequests::Decision::Close}, Row{5001ms, CloseRequests::Decision::AskPage},
                          Row{60000ms, CloseRequests::Decision::AskPage}}) {
        SCOPED_TRACE(row.second_after.count());
        CloseRequests requests;
        const auto first = CloseRequests::Clock::time_point{} + 100s;
        EXPECT_EQ(requests.on_request("main", first), CloseRequests::Decision::AskPage);
        EXPECT_EQ(requests.on_request("main", first + row.second_after), row.second);
    }
}

TEST(CloseRequests, RequestsFurtherApartEachAskThePageAndWindowsCountApart) {
    CloseRequests requests;
    const auto start = CloseRequests::Clock::time_point{} + 100s;
    EXPECT_EQ(requests.on_request("main", start), CloseRequests::Decision::AskPage);
    // Six seconds after the first request is past five seconds, so this request asks the page
    // again and becomes the new first request.
    EXPECT_EQ(requests.on_request("main", start + 6s), CloseRequests::Decision::AskPage);
    EXPECT_EQ(requests.on_request("other", start + 7s), CloseRequests::Decision::AskPage);
    // This request is 4 s after the request at 6 s, so it closes. The "other" request at 7 s did
    // not reset the count for "main".
    EXPECT_EQ(requests.on_request("main", start + 10s), CloseRequests::Decision::Close) << "4 s after the last";
}

// A page may let go only of a request the user made, once.
TEST(CloseRequests, LettingGoNeedsAPendingRequestAndUsesItUp) {
    CloseRequests requests;
    EXPECT_FALSE(requests.let_go("main")) << "no user asked to close";
    const auto at = CloseRequests::Clock::time_point{} + 100s;
    requests.on_request("main", at);
    EXPECT_FALSE(requests.let_go("other"));
    // let_go succeeds only for the window with a pending request, and only once.
    EXPECT_TRUE(requests.let_go("main"));
    EXPECT_FALSE(requests.let_go("main"));
    // The request that was let go no longer counts as a first one, so this request 1 s later asks
    // the page instead of closing.
    EXPECT_EQ(requests.on_request("main", at + 1s), CloseRequests::Decision::AskPage)
        << "the request the page let go is not counted as a first one";
}

}  // namespace
