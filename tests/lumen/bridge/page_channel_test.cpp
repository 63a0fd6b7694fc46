#include "bridge_fixtures.hpp"
#include "lumen/bridge/page_channel.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using bridge_test::FakePageView;

TEST(PageChannel, ArgumentNamesTheCallbackIdAfterItsPrefix) {
    EXPECT_EQ(lumen::PageChannel::read_argument("__CHANNEL__:42"), 42u);
    EXPECT_EQ(lumen::PageChannel::read_argument("__CHANNEL__:4294967295"), 4294967295u);
    for (const char* text : {"__CHANNEL__:", "__CHANNEL__:-1", "__CHANNEL__:4294967296", "__CHANNEL__:1x",
                             "__channel__:1", "42", ""}) {
        EXPECT_FALSE(lumen::PageChannel::read_argument(text)) << text;
    }
}

TEST(PageChannel, MessagesRunTheCallbackWithTheirIndexCountedFromZero) {
    auto view = std::make_shared<FakePageView>();
    const lumen::PageChannel channel(7, view);
    channel.send({{"event", "Finished"}});
    lumen::PageChannel copy = channel;
    copy.send("two");
    ASSERT_EQ(view->posted_scripts.size(), 2u);
    EXPECT_EQ(view->posted_scripts[0],
              R"(window.__LUMEN_INTERNALS__.runCallback(7, {"id":0,"message":{"event":"Finished"}});)");
    EXPECT_EQ(view->posted_scripts[1], R"(window.__LUMEN_INTERNALS__.runCallback(7, {"id":1,"message":"two"});)");
}

TEST(PageChannel, SendersOnManyThreadsShareOneNumberingWithoutGapsOrRepeats) {
    auto view = std::make_shared<FakePageView>();
    const lumen::PageChannel channel(1, view);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&channel] {
            for (int i = 0; i < 250; ++i) channel.send(i);
        });
    }
    for (auto& thread : threads) thread.join();
    std::vector<bool> seen(1000, false);
    for (const std::string& script : view->posted_scripts) {
        const auto at = script.find("\"id\":") + 5;
        const std::size_t index = std::stoul(script.substr(at));
        ASSERT_LT(index, seen.size());
        EXPECT_FALSE(seen[index]);
        seen[index] = true;
    }
    EXPECT_EQ(view->posted_scripts.size(), 1000u);
}

TEST(PageChannel, MessagesToAPageViewThatIsGoneAreDropped) {
    auto view = std::make_shared<FakePageView>();
    const lumen::PageChannel channel(3, view);
    view.reset();
    channel.send("late");  // nothing to receive it, nothing fails
    SUCCEED();
}

}  // namespace
