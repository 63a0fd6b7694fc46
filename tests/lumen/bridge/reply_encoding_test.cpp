/*
 * Checks how a command's answer reaches the page on two roads. One road is a custom-scheme HTTP
 * response (scheme_reply_response, or scheme_drop_response when nothing is answered). The other is
 * a script that calls the page's runCallback (message_reply_script). The tests also check that
 * resolve_command and reject_command answer with Ok or Error under the invocation's callback id,
 * and that resolve_command_in_order keeps the caller's member order on both roads. Finally, they
 * check that a CommandResponder destroyed without answering records that fact.
 */
#include "lumen/bridge/reply_encoding.hpp"

#include "lumen/bridge/command_reply.hpp"
#include "bridge_fixtures.hpp"

#include <gtest/gtest.h>

namespace {

using lumen::CommandResponse;
using lumen::ReplyStatus;
using nlohmann::json;

// Builds the headers every readable response carries: the allowed origin echoes the request's
// origin, and the status header is exposed to page script. The status header itself is appended
// only when a status is given, which a dropped request lacks.
lumen::CommandHeaders expected_headers(std::string_view origin, std::optional<std::string> status) {
    lumen::CommandHeaders headers = {{"Access-Control-Allow-Origin", std::string(origin)},
                                     {"Access-Control-Expose-Headers", "Lumen-Reply-Status"}};
    if (status) headers.push_back({"Lumen-Reply-Status", *status});
    return headers;
}

TEST(SchemeResponse, CarriesTheStatusAndTheJsonBodyForTheRequestsOrigin) {
    const auto ok = lumen::scheme_reply_response("https://a.example",
                                                 CommandResponse{ReplyStatus::Ok, 1, json("Hello, \"x\"\n\xC3\xBC")});
    EXPECT_EQ(ok.status_code, 200);
    EXPECT_EQ(ok.content_type, "application/json");
    EXPECT_EQ(ok.headers, expected_headers("https://a.example", "ok"));
    // The JSON string body escapes the quotes and the newline, while the non-ASCII bytes pass
    // through unescaped.
    EXPECT_EQ(ok.body, "\"Hello, \\\"x\\\"\\n\xC3\xBC\"");

    const auto error =
        lumen::scheme_reply_response("lumen://localhost", CommandResponse{ReplyStatus::Error, 2, json({{"a", 1}})});
    // An error is signalled only by the status header; the body is the bare JSON value with no
    // wrapper.
    EXPECT_EQ(error.headers, expected_headers("lumen://localhost", "error"));
    EXPECT_EQ(error.body, R"({"a":1})");
}

TEST(SchemeResponse, OfADroppedRequestNamesNoReply) {
    const auto readable = lumen::scheme_drop_response("https://a.example");
    // A drop with an origin still carries the cross-origin headers but has no status header and an
    // empty body. With no origin there are no headers at all.
    EXPECT_EQ(readable.headers, expected_headers("https://a.example", std::nullopt));
    EXPECT_EQ(readable.body, "");
    EXPECT_TRUE(lumen::scheme_drop_response(std::nullopt).headers.empty());
}

TEST(MessageReply, RunsTheCallbackOfTheStatusWithTheValue) {
    // The callback id is written in decimal up to the u32 maximum, and the JSON value follows as
    // the second argument. An Error answer calls the same runCallback with callback id 0, and the
    // lone 0xFF byte comes out as the three bytes shown.
    EXPECT_EQ(lumen::message_reply_script(CommandResponse{ReplyStatus::Ok, 4294967295u, json("a\u2028</script>")}),
              "window.__LUMEN_INTERNALS__.runCallback(4294967295, \"a\u2028</script>\");");
    // Ill-formed UTF-8 cannot break the script.
    EXPECT_EQ(lumen::message_reply_script(CommandResponse{ReplyStatus::Error, 0, json(std::string("\xFF"))}),
              "window.__LUMEN_INTERNALS__.runCallback(0, \"\xEF\xBF\xBD\");");
}

// A value answered in its own member order reaches the page in that order on both roads.
TEST(ResolveInOrder, KeepsTheMemberOrderOnBothRoads) {
    auto replies = std::make_shared<lumen::CommandResponse>();
    auto responder = std::make_shared<lumen::CommandResponder>(
        [replies](lumen::CommandResponse response) { *replies = std::move(response); });
    const lumen::CommandReplier replier{nullptr, 5, 6, "check", responder};
    // The ill-formed byte in body is replaced before the value is stored.
    lumen::resolve_command_in_order(replier, nlohmann::ordered_json{{"rid", nullptr}, {"available", false}, {"body", "\xFF"}});
    EXPECT_EQ(replies->callback, 5u);
    EXPECT_EQ(replies->value, json({{"available", false}, {"body", "\xEF\xBF\xBD"}, {"rid", nullptr}}));
    // Both encodings keep rid, available, body in the order given, not sorted by name.
    EXPECT_EQ(lumen::scheme_reply_response("https://a.example", *replies).body,
              "{\"rid\":null,\"available\":false,\"body\":\"\xEF\xBF\xBD\"}");
    EXPECT_EQ(lumen::message_reply_script(*replies),
              "window.__LUMEN_INTERNALS__.runCallback(5, {\"rid\":null,\"available\":false,\"body\":\"\xEF\xBF\xBD\"});");
}

TEST(SendCommandReply, AnswersUnderTheIdOfTheOutcome) {
    auto replies = std::make_shared<bridge_test::Replies>();
    // The two invocations share one Replies record; here the first gets callback 1 and the second
    // callback 2.
    auto success = bridge_test::invocation(replies, "c", json::object());
    lumen::resolve_command(success.replier, std::vector<int>{1, 2});
    auto failure = bridge_test::invocation(replies, "c", json::object());
    // A text error is sent as a plain JSON string under the Error status.
    lumen::reject_command(failure.replier, lumen::CommandError::text("no"));
    ASSERT_EQ(replies->responses.size(), 2u);
    EXPECT_EQ(replies->responses[0].status, ReplyStatus::Ok);
    EXPECT_EQ(replies->responses[0].callback, 1u);
    EXPECT_EQ(replies->responses[0].value, json({1, 2}));
    EXPECT_EQ(replies->responses[1].status, ReplyStatus::Error);
    EXPECT_EQ(replies->responses[1].callback, 2u);
    EXPECT_EQ(replies->responses[1].value, json("no"));
}

TEST(CommandResponder, ReleasedUnansweredItSaysSoOnce) {
    auto replies = std::make_shared<bridge_test::Replies>();
    { auto unanswered = bridge_test::recording_responder(replies); }
    EXPECT_TRUE(replies->released_unanswered);

    auto answered_replies = std::make_shared<bridge_test::Replies>();
    {
        auto answered = bridge_test::recording_responder(answered_replies);
        answered->respond(CommandResponse{});
    }
    // One answer before destruction leaves the flag clear and records exactly one response.
    EXPECT_FALSE(answered_replies->released_unanswered);
    EXPECT_EQ(answered_replies->responses.size(), 1u);
}

}  // namespace
