/*
 * Checks that a PageCommandPort flags a delivered command as coming from the top document only
 * when the sender's origin matches the top document most recently committed to it. RecordingPort
 * wires the port's sink to a vector and attaches a fake page view before any delivery. As a
 * result, each delivery shows the flag the port set. Each case commits a document URL, delivers
 * from an origin, and compares both the sink's flag and is_top_document_origin with the expected
 * answer.
 */
#include "lumen/bridge/page_command_port.hpp"

#include "bridge_fixtures.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using lumen::DispatchOutcome;
using lumen::PageCommandArrival;

// Unwraps the parse result with value(); every literal passed here is expected to parse.
support::url::Url url(const char* text) { return support::url::parse_url(text).value(); }

// A port whose sink records whether each request came from the top document.
struct RecordingPort {
    RecordingPort()
        : port([this](PageCommandArrival arrival) {
              seen.push_back(arrival.from_top_document);
              return DispatchOutcome::Dispatched;
          }) {
        port.attach(view);
    }

    std::optional<bool> deliver(const char* origin) {
        seen.clear();
        port.deliver(url(origin), lumen::CommandRequest{}, nullptr);
        // Returns the flag only when exactly one arrival reached the sink. Zero or several
        // arrivals give nullopt, which never equals the expected optional<bool>, so a dropped or
        // doubled delivery fails the check.
        return seen.size() == 1 ? std::optional<bool>(seen.front()) : std::nullopt;
    }

    std::shared_ptr<bridge_test::FakePageView> view = std::make_shared<bridge_test::FakePageView>();
    std::vector<bool> seen;
    lumen::PageCommandPort port;
};

TEST(PageCommandPortTest, TakesCommandsFromTheCommittedTopDocumentsOriginOnly) {
    struct Case {
        const char* committed;
        const char* origin;
        bool taken;
    };
    // The committed URL's path, query and fragment are ignored, and host letter case and an
    // explicit default port 443 still match. A different host, port or scheme does not match,
    // while a custom scheme with a host matches itself.
    for (const Case& c : {
             Case{"https://app.mirelune.com/chat?id=1#end", "https://app.mirelune.com", true},
             Case{"https://app.mirelune.com/", "https://app.mirelune.com:443", true},
             Case{"https://APP.mirelune.com/", "https://app.mirelune.com", true},
             Case{"lumen://localhost/index.html", "lumen://localhost", true},
             Case{"https://app.mirelune.com/", "https://other.mirelune.com", false},
             Case{"https://app.mirelune.com/", "https://app.mirelune.com:8443", false},
             Case{"https://app.mirelune.com/", "http://app.mirelune.com", false},
             Case{"https://evil.example/", "https://app.mirelune.com", false},
             Case{"https://app.mirelune.com/", "lumen://localhost", false},
             // Documents without a host admit no origin.
             Case{"about:blank", "https://app.mirelune.com", false},
             Case{"data:text/html,x", "https://app.mirelune.com", false},
             Case{"", "https://app.mirelune.com", false},
         }) {
        RecordingPort recording;
        recording.port.commit_top_document(c.committed);
        // The delivery flag and the direct origin query must agree on every case.
        EXPECT_EQ(recording.deliver(c.origin), std::optional(c.taken)) << c.committed << " / " << c.origin;
        EXPECT_EQ(recording.port.is_top_document_origin(url(c.origin)), c.taken) << c.committed << " / " << c.origin;
    }
}

TEST(PageCommandPortTest, NoOriginBeforeTheFirstCommitAndOnlyTheLastCommitCounts) {
    RecordingPort recording;
    // Before any commit there is no origin, yet the command still reaches the sink once, flagged
    // false rather than dropped.
    EXPECT_EQ(recording.deliver("https://app.mirelune.com"), std::optional(false));
    recording.port.commit_top_document("https://app.mirelune.com/");
    EXPECT_EQ(recording.deliver("https://app.mirelune.com"), std::optional(true));
    // A new commit replaces the earlier origin instead of adding to it.
    recording.port.commit_top_document("https://evil.example/");
    EXPECT_EQ(recording.deliver("https://app.mirelune.com"), std::optional(false));
    EXPECT_EQ(recording.deliver("https://evil.example"), std::optional(true));
    // Committing a hostless document clears the origin, so the previous host no longer matches.
    recording.port.commit_top_document("about:blank");
    EXPECT_EQ(recording.deliver("https://evil.example"), std::optional(false));
}

}  // namespace
