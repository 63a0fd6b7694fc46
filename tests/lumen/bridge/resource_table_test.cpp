/*
 * Checks ResourceTable, which stores shared resources under numeric ids, hands them back by id and
 * type, and enforces limits. The resource limit counts a resource while any owner still holds it,
 * not only while it sits in the table. Charges taken with charge() hold an amount of one measure
 * until they are destroyed, replaced or shrunk. Ids stay distinct across threads and are not
 * handed out again after clear.
 */
#include "lumen/bridge/resource_table.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Two unrelated resource types, so a lookup can ask for the wrong one.
struct Apple final : lumen::Resource {
    explicit Apple(int weight_in = 0) : weight(weight_in) {}
    int weight;
};
struct Pear final : lumen::Resource {};

// Counts how many are alive, to see when the table releases them.
struct Tracked final : lumen::Resource {
    // The shared counter rises on construction and falls on destruction, showing whether anything
    // still owns the resource.
    explicit Tracked(std::shared_ptr<int> alive_in) : alive(std::move(alive_in)) { ++*alive; }
    ~Tracked() override { --*alive; }
    std::shared_ptr<int> alive;
};

TEST(ResourceTable, LookupByIdAndTypeRefusesMissingAndOtherTypesWithTheIdInTheText) {
    lumen::ResourceTable table;
    // value() unwraps the id; the default-constructed table accepts these adds.
    const lumen::ResourceId apple = table.add(std::make_shared<Apple>(150)).value();
    const lumen::ResourceId pear = table.add(std::make_shared<Pear>()).value();
    EXPECT_NE(apple, pear);

    auto found = table.get<Apple>(apple);
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)->weight, 150);

    auto wrong_type = table.get<Apple>(pear);
    ASSERT_FALSE(wrong_type);
    // A wrong type and an unknown id give the same message, naming the id asked for.
    EXPECT_EQ(wrong_type.error().message(), "The resource id " + std::to_string(pear) + " is invalid.");
    auto missing = table.get<Pear>(9999);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "The resource id 9999 is invalid.");
}

TEST(ResourceTable, CloseAndTakeRemoveOnlyTheirEntryAndRefuseWhatIsNotThere) {
    auto alive = std::make_shared<int>(0);
    lumen::ResourceTable table;
    const lumen::ResourceId first = table.add(std::make_shared<Tracked>(alive)).value();
    const lumen::ResourceId second = table.add(std::make_shared<Pear>()).value();
    ASSERT_EQ(*alive, 1);

    // close drops the table's only reference, so the Tracked is destroyed at once, and a second
    // close returns false.
    EXPECT_TRUE(table.close(first));
    EXPECT_EQ(*alive, 0);
    EXPECT_FALSE(table.close(first));  // already gone
    EXPECT_FALSE(table.get<Tracked>(first));

    EXPECT_FALSE(table.take<Apple>(second));  // another type: stays
    EXPECT_EQ(table.size(), 1u);
    // Taking with the right type removes the entry, leaving size 0.
    EXPECT_TRUE(table.take<Pear>(second));
    EXPECT_EQ(table.size(), 0u);
}

TEST(ResourceTable, ClearReleasesEveryEntryAndIdsAreNotReused) {
    auto alive = std::make_shared<int>(0);
    lumen::ResourceTable table;
    const lumen::ResourceId before = table.add(std::make_shared<Tracked>(alive)).value();
    ASSERT_TRUE(table.add(std::make_shared<Tracked>(alive)));
    table.clear();
    EXPECT_EQ(*alive, 0);
    EXPECT_EQ(table.size(), 0u);
    // clear released both Tracked entries, and the next add still gets an id different from the
    // first one.
    EXPECT_NE(table.add(std::make_shared<Pear>()).value(), before);
}

TEST(ResourceTable, ConcurrentAddsGetDistinctIds) {
    lumen::ResourceTable table;
    std::vector<std::vector<lumen::ResourceId>> ids(4);
    std::vector<std::thread> threads;
    for (auto& mine : ids) {
        threads.emplace_back([&table, &mine] {
            // Four threads each add 500 resources, and the final size of 2000 shows that no add
            // was lost.
            for (int i = 0; i < 500; ++i) mine.push_back(table.add(std::make_shared<Pear>()).value());
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(table.size(), 2000u);
}

TEST(ResourceTable, ResourcesCountWhileTheyLiveAndPastTheBoundAreRefusedNamingIt) {
    // A bound of two resources. The refusal message names the bound, the count held and the count
    // asked.
    lumen::ResourceTable table(lumen::ResourceLimits{.resources = 2});
    const lumen::ResourceId first = table.add(std::make_shared<Pear>()).value();
    auto held_elsewhere = std::make_shared<Pear>();
    const lumen::ResourceId second = table.add(held_elsewhere).value();
    const auto refused = table.add(std::make_shared<Pear>());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(),
              "the page view's resource limit is reached: it may hold at most 2 resources, holds 2 and asks for 1 "
              "more; close resources to free room");
    EXPECT_EQ(table.size(), 2u);

    // Closed, but still held (as a menu holds its items): it still counts.
    ASSERT_TRUE(table.close(second));
    EXPECT_FALSE(table.add(std::make_shared<Pear>()));
    // Dropping the last outside owner frees the slot, so the next add fits.
    held_elsewhere.reset();
    EXPECT_TRUE(table.add(std::make_shared<Pear>()));
    // Stored again under a new id, it counts once.
    auto again = table.get<Pear>(first).value();
    // again is the same object as first. Adding it under a second id leaves the count at 2:
    // first's Pear plus the one from the previous add.
    EXPECT_TRUE(table.add(again));
    EXPECT_EQ(table.budget().held(lumen::ResourceMeasure::Resources), 2u);
}

TEST(ResourceTable, ChargesHoldTheirAmountUntilTheyGoAndNeverPassTheBound) {
    // Only image bytes and menu places are bounded here, at 100 bytes and 3 places.
    lumen::ResourceTable table(lumen::ResourceLimits{.image_bytes = 100, .menu_places = 3});
    const auto held = [&table] { return table.budget().held(lumen::ResourceMeasure::ImageBytes); };
    auto big = table.charge(lumen::ResourceMeasure::ImageBytes, 60).value();
    // 60 held plus 41 asked is 101, one past 100, so the charge is refused and nothing is taken.
    const auto over = table.charge(lumen::ResourceMeasure::ImageBytes, 41);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message(),
              "the page view's image limit is reached: it may hold at most 100 bytes of image pixels, holds 60 and "
              "asks for 41 more; close resources to free room");
    // 2^63 is refused instead of letting 60 + 2^63 wrap past the 64-bit range.
    EXPECT_FALSE(table.charge(lumen::ResourceMeasure::ImageBytes, std::uint64_t{1} << 63));  // no wrap-around
    // 40 more fills the bound exactly: 60 + 40 = 100.
    auto small = table.charge(lumen::ResourceMeasure::ImageBytes, 40).value();
    EXPECT_EQ(held(), 100u);

    // Growing past the bound keeps the charge as it was; shrinking frees the difference.
    const auto grown = small.resize(41);
    // Growing from 40 to 41 needs 1 more byte while 100 are held. The error reports asked 1, and
    // the charge stays 40.
    ASSERT_FALSE(grown);
    EXPECT_EQ(grown.error().asked, 1u);
    EXPECT_EQ(small.amount(), 40u);
    // Shrinking big from 60 to 10 frees 50, so held is 50. Then small can grow from 40 to 90,
    // bringing held back to 100.
    ASSERT_TRUE(big.resize(10));
    EXPECT_EQ(held(), 50u);
    ASSERT_TRUE(small.resize(90));

    // A moved charge counts once, and each measure has its own bound.
    lumen::ResourceCharge moved = std::move(big);
    // The move hands big's 10 to moved without counting it twice, so held stays 100.
    EXPECT_EQ(held(), 100u);
    // Menu places have their own bound. The 3-place charge is a temporary released at once, and 4
    // exceeds the bound alone, with image bytes untouched.
    EXPECT_TRUE(table.charge(lumen::ResourceMeasure::MenuPlaces, 3));
    EXPECT_FALSE(table.charge(lumen::ResourceMeasure::MenuPlaces, 4));
    {
        const lumen::ResourceCharge gone = std::move(moved);
    }
    // gone took the 10 and released it at the end of the block, leaving small's 90.
    EXPECT_EQ(held(), 90u);
    small = lumen::ResourceCharge();
    // Assigning an empty charge releases small's 90, so nothing is held.
    EXPECT_EQ(held(), 0u);
}

}  // namespace
