#include "bridge_fixtures.hpp"
#include "lumen/bridge/command_args.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;

lumen::CommandInvocation call(lumen::CommandPayload payload) {
    return bridge_test::invocation(std::make_shared<bridge_test::Replies>(), "check", std::move(payload));
}

template <class T>
std::string error_of(const base::Result<T, lumen::CommandError>& read) {
    return read ? std::string("(read)") : read.error().value.template get<std::string>();
}

TEST(CommandArgs, TypedMembersReadAndRefuseWithTheArgumentErrorText) {
    const auto invocation = call(json::parse(R"({"timeout": 30000, "target": "linux-x86_64", "on": true,
        "ratio": 1.5, "negative": -1, "big": 4294967296, "headers": [["Accept", "a/b"], ["X", "y"]],
        "half": [["Accept"]], "nothing": null})"));
    const lumen::CommandArgs args(invocation);

    EXPECT_EQ(*args.required<std::uint64_t>("timeout"), 30000u);
    EXPECT_EQ(*args.required<std::uint32_t>("timeout"), 30000u);
    EXPECT_EQ(*args.required<std::string>("target"), "linux-x86_64");
    EXPECT_EQ(*args.required<bool>("on"), true);
    EXPECT_EQ(*args.required<double>("ratio"), 1.5);
    EXPECT_EQ(*args.required<double>("timeout"), 30000.0);
    EXPECT_EQ(*args.required<std::int32_t>("negative"), -1);
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(*args.required<Pairs>("headers"), (Pairs{{"Accept", "a/b"}, {"X", "y"}}));
    EXPECT_EQ(*args.optional<std::string>("nothing"), std::nullopt);
    EXPECT_EQ(*args.optional<std::string>("absent"), std::nullopt);

    const std::pair<std::string, std::string> refused[] = {
        {error_of(args.required<std::uint32_t>("target")),
         "invalid args `target` for command `check`: invalid type: string \"linux-x86_64\", expected u32"},
        {error_of(args.required<std::uint32_t>("negative")),
         "invalid args `negative` for command `check`: invalid value: integer `-1`, expected u32"},
        {error_of(args.required<std::uint32_t>("big")),
         "invalid args `big` for command `check`: invalid value: integer `4294967296`, expected u32"},
        {error_of(args.required<std::uint64_t>("ratio")),
         "invalid args `ratio` for command `check`: invalid type: floating point `1.5`, expected u64"},
        {error_of(args.required<std::string>("on")),
         "invalid args `on` for command `check`: invalid type: boolean `true`, expected a string"},
        {error_of(args.required<Pairs>("half")),
         "invalid args `half` for command `check`: invalid length 1, expected a tuple of size 2"},
        {error_of(args.required<Pairs>("target")),
         "invalid args `target` for command `check`: invalid type: string \"linux-x86_64\", expected a sequence"},
        {error_of(args.required<std::string>("absent")),
         "invalid args `absent` for command `check`: command check missing required key absent"},
        {error_of(args.required<std::string>("nothing")),
         "invalid args `nothing` for command `check`: invalid type: null, expected a string"},
        {error_of(args.optional<bool>("target")),
         "invalid args `target` for command `check`: invalid type: string \"linux-x86_64\", expected a boolean"},
    };
    for (const auto& [got, expected] : refused) EXPECT_EQ(got, expected);
}

TEST(CommandArgs, BytesPayloadAndNonObjectPayloads) {
    const auto bytes = call(lumen::CommandBytes{1, 2, 3});
    EXPECT_EQ(error_of(lumen::CommandArgs(bytes).optional<std::string>("rid")),
              "invalid args `rid` for command `check`: command check expected a value for key rid but the IPC call "
              "used a bytes payload");
    const auto array = call(json::array({1}));
    EXPECT_EQ(error_of(lumen::CommandArgs(array).required<std::uint32_t>("rid")),
              "invalid args `rid` for command `check`: command check missing required key rid");
    EXPECT_EQ(*lumen::CommandArgs(array).optional<std::uint32_t>("rid"), std::nullopt);
}

TEST(CommandArgs, ChannelMembersNameAPageChannelOfTheCallingPageView) {
    const auto invocation = call(json{{"onEvent", "__CHANNEL__:17"}, {"bad", "__CHANNEL__:x"}});
    const lumen::CommandArgs args(invocation);
    auto channel = args.channel("onEvent");
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->id(), 17u);
    channel->send("hello");
    auto& view = static_cast<bridge_test::FakePageView&>(*invocation.message.page_view);
    ASSERT_EQ(view.posted_scripts.size(), 1u);
    EXPECT_EQ(view.posted_scripts[0], R"(window.__LUMEN_INTERNALS__.runCallback(17, {"id":0,"message":"hello"});)");
    EXPECT_EQ(error_of(args.channel("bad")),
              "invalid args `bad` for command `check`: invalid value: string \"__CHANNEL__:x\", expected a page "
              "channel");
}

}  // namespace
