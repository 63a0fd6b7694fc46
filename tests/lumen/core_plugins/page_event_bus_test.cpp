#include "core/fake_runtime.hpp"

#include "lumen/events/page_event_bus.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

using lumen::EventTarget;
using lumen::testing::FakePageView;

// The handler ids whose callbacks the posted scripts run.
std::multiset<int> handlers_run(FakePageView& view) {
    std::multiset<int> run;
    std::lock_guard guard(view.posted_mutex);
    for (const std::string& script : view.posted_scripts) {
        const std::string call = "runCallback(";
        const auto at = script.find(call);
        if (at != std::string::npos) run.insert(std::stoi(script.substr(at + call.size())));
    }
    view.posted_scripts.clear();
    return run;
}

struct TwoPages {
    std::shared_ptr<FakePageView> main = std::make_shared<FakePageView>("main", "main");
    std::shared_ptr<FakePageView> other = std::make_shared<FakePageView>("other-view", "other");
    lumen::PageEventBus bus;

    TwoPages() {
        EXPECT_TRUE(bus.listen(main, "e", EventTarget::any(), 1));
        EXPECT_TRUE(bus.listen(main, "e", EventTarget::window("main"), 2));
        EXPECT_TRUE(bus.listen(other, "e", EventTarget::any(), 3));
        EXPECT_TRUE(bus.listen(other, "e", EventTarget::page_view("other-view"), 4));
        EXPECT_TRUE(bus.listen(main, "f", EventTarget::any(), 5));
    }
    std::multiset<int> run() {
        std::multiset<int> all = handlers_run(*main);
        all.merge(handlers_run(*other));
        return all;
    }
};

TEST(PageEventBus, TargetsReachThePagesTheyNameAndListenersHearWhatTheyAskedFor) {
    struct Row {
        std::optional<EventTarget> target;  // unset: emit to everyone
        std::multiset<int> heard;
    };
    const Row rows[] = {
        {std::nullopt, {1, 2, 3, 4}},
        {EventTarget::any(), {1, 3}},
        {EventTarget::window("main"), {1, 2}},
        {EventTarget::window("other-view"), {}},
        {EventTarget::page_view("other-view"), {3, 4}},
        {EventTarget::any_label("other-view"), {3, 4}},
        {EventTarget::any_label("main"), {1, 2}},
        {EventTarget::page_view("main"), {1}},
        {EventTarget::window("nobody"), {}},
    };
    for (const Row& row : rows) {
        TwoPages pages;
        if (row.target) {
            SCOPED_TRACE(static_cast<int>(row.target->kind));
            SCOPED_TRACE(row.target->label);
            pages.bus.emit_to(*row.target, "e", {{"n", 1}});
            EXPECT_EQ(pages.run(), row.heard);
        } else {
            pages.bus.emit("e", nullptr);
            EXPECT_EQ(pages.run(), row.heard);
        }
    }
}

TEST(PageEventBus, DeliversEventIdAndPayloadToTheHandler) {
    auto view = std::make_shared<FakePageView>("main", "main");
    lumen::PageEventBus bus;
    const auto id = bus.listen(view, "app:ping", EventTarget::any(), 77).value();
    bus.emit("app:ping", {{"text", "\u00fc</script>"}});
    ASSERT_EQ(view->posted_scripts.size(), 1u);
    const std::string& script = view->posted_scripts[0];
    EXPECT_TRUE(script.starts_with("window.__LUMEN_INTERNALS__.runCallback(77, ")) << script;
    const auto json_start = script.find(", ") + 2;
    const auto delivered = nlohmann::json::parse(script.substr(json_start, script.size() - json_start - 2));
    EXPECT_EQ(delivered, (nlohmann::json{{"event", "app:ping"}, {"id", id}, {"payload", {{"text", "\u00fc</script>"}}}}));
}

TEST(PageEventBus, UnlistenAndForgetTouchOnlyThatPagesListeners) {
    TwoPages pages;
    // Another page's listener id, or the wrong event name, removes nothing.
    pages.bus.unlisten(*pages.main, "e", 3);
    pages.bus.unlisten(*pages.main, "f", 1);
    pages.bus.emit("e", nullptr);
    EXPECT_EQ(pages.run(), (std::multiset<int>{1, 2, 3, 4}));

    pages.bus.unlisten(*pages.main, "e", 1);
    pages.bus.emit("e", nullptr);
    EXPECT_EQ(pages.run(), (std::multiset<int>{2, 3, 4}));

    EXPECT_TRUE(pages.bus.has_listener("main", "f"));
    pages.bus.forget(*pages.main);
    EXPECT_FALSE(pages.bus.has_listener("main", "f"));
    EXPECT_FALSE(pages.bus.has_listener("main", "e"));
    EXPECT_TRUE(pages.bus.has_listener("other", "e"));
    EXPECT_FALSE(pages.bus.has_listener("other-view", "e")) << "asked by window label";
    pages.bus.forget(*pages.other);
    ASSERT_TRUE(pages.bus.listen(pages.other, "e", EventTarget::page_view("other-view"), 6));
    EXPECT_FALSE(pages.bus.has_listener("other", "e")) << "it hears only events sent to its page view";
}

TEST(PageEventBus, RefusesBadNamesAndTooManyListeners) {
    auto view = std::make_shared<FakePageView>("main", "main");
    lumen::PageEventBus bus;
    for (const char* bad : {"", "a b", "a.b", "e\"v", "ü", "a\nb"}) {
        EXPECT_FALSE(bus.listen(view, bad, EventTarget::any(), 1)) << bad;
    }
    for (const char* good : {"lumen://close-requested", "A-z_0:9/x"}) {
        EXPECT_TRUE(bus.listen(view, good, EventTarget::any(), 1)) << good;
    }
    for (std::size_t i = 2; i < lumen::PageEventBus::kMaxListenersPerPageView; ++i) {
        ASSERT_TRUE(bus.listen(view, "e", EventTarget::any(), 1));
    }
    EXPECT_EQ(bus.listen(view, "e", EventTarget::any(), 1).error(),
              "a page may hold at most 4096 event listeners");
    auto other = std::make_shared<FakePageView>("other", "other");
    EXPECT_TRUE(bus.listen(other, "e", EventTarget::any(), 1)) << "the limit is per page view";
}

TEST(PageEventBus, AGonePageViewIsSkipped) {
    auto view = std::make_shared<FakePageView>("main", "main");
    lumen::PageEventBus bus;
    ASSERT_TRUE(bus.listen(view, "e", EventTarget::any(), 1));
    view.reset();
    EXPECT_FALSE(bus.has_listener("main", "e"));
    bus.emit("e", nullptr);  // nothing to deliver to, and no crash
}

}  // namespace
