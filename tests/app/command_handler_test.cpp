#include "app/command_handler.hpp"

#include "lumen/bridge/bridge_fixtures.hpp"

#include <string>

#include <gtest/gtest.h>

namespace {

using bridge_test::Replies;
using lumen::CommandPayload;
using lumen::ReplyStatus;
using nlohmann::json;

const std::string kClosing = "! You've been greeted from Mirelune!";

// Runs the handler on "greet" with `payload`; the one answer as status and value.
std::pair<ReplyStatus, json> greet(CommandPayload payload) {
    auto replies = std::make_shared<Replies>();
    auto invocation = bridge_test::invocation(replies, "greet", std::move(payload));
    EXPECT_TRUE(mirelune::app_command_handler(invocation));
    EXPECT_EQ(replies->responses.size(), 1u);
    if (replies->responses.empty()) return {ReplyStatus::Error, json()};
    const lumen::CommandResponse& response = replies->responses.front();
    EXPECT_EQ(response.callback, response.status == ReplyStatus::Ok ? 1u : 2u);
    return {response.status, response.value};
}

TEST(Greet, AnswersTheGreetingForATextName) {
    for (const std::string name : {"Ada", "", "say \"hi\" \\ back", "\xC3\xBCn\xC3\xAF \xF0\x9F\x98\x80", "a\nb"}) {
        EXPECT_EQ(greet(json({{"name", name}})), std::pair(ReplyStatus::Ok, json("Hello, " + name + kClosing))) << name;
    }
    EXPECT_EQ(greet(json({{"name", "Ada"}, {"age", 36}, {"tags", {1, 2}}})),
              std::pair(ReplyStatus::Ok, json("Hello, Ada" + kClosing)));
}

TEST(Greet, AnswersWhyTheArgumentCannotBeRead) {
    const std::string prefix = "invalid args `name` for command `greet`: ";
    const std::string missing = prefix + "command greet missing required key name";
    const auto invalid = [&](const char* found) {
        return prefix + "invalid type: " + found + ", expected a borrowed string";
    };
    struct Case {
        json payload;
        std::string answer;
    };
    for (const Case& c : {
             Case{json::object(), missing},
             Case{json({{"Name", "Ada"}}), missing},
             Case{json::array({"Ada"}), missing},
             Case{json("Ada"), missing},
             Case{json(), missing},
             Case{json({{"name", 5}}), invalid("integer `5`")},
             Case{json({{"name", -5}}), invalid("integer `-5`")},
             Case{json({{"name", 1.5}}), invalid("floating point `1.5`")},
             Case{json({{"name", nullptr}}), invalid("null")},
             Case{json({{"name", true}}), invalid("boolean `true`")},
             Case{json({{"name", {"Ada"}}}), invalid("sequence")},
             Case{json({{"name", {{"first", "Ada"}}}}), invalid("map")},
         }) {
        EXPECT_EQ(greet(c.payload), std::pair(ReplyStatus::Error, json(c.answer))) << c.payload.dump();
    }
    EXPECT_EQ(greet(lumen::CommandBytes{'{', '}'}),
              std::pair(ReplyStatus::Error,
                        json(prefix + "command greet expected a value for key name but the IPC call used a bytes payload")));
}

TEST(Greet, OtherNamesAreDeclinedUnanswered) {
    for (const char* name : {"Greet", "GREET", "greet ", " greet", "gree", "greets", "", "plugin:app|greet"}) {
        auto replies = std::make_shared<Replies>();
        auto invocation = bridge_test::invocation(replies, name, json({{"name", "Ada"}}));
        EXPECT_FALSE(mirelune::app_command_handler(invocation)) << name;
        EXPECT_TRUE(replies->responses.empty()) << name;
    }
}

}  // namespace
