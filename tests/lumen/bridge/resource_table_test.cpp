#include "lumen/bridge/resource_table.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Apple final : lumen::Resource {
    explicit Apple(int weight_in = 0) : weight(weight_in) {}
    int weight;
};
struct Pear final : lumen::Resource {};

// Counts how many are alive, to see when the table releases them.
struct Tracked final : lumen::Resource {
    explicit Tracked(std::shared_ptr<int> alive_in) : alive(std::move(alive_in)) { ++*alive; }
    ~Tracked() override { --*alive; }
    std::shared_ptr<int> alive;
};

TEST(ResourceTable, LookupByIdAndTypeRefusesMissingAndOtherTypesWithTheIdInTheText) {
    lumen::ResourceTable table;
    const lumen::ResourceId apple = table.add(std::make_shared<Apple>(150));
    const lumen::ResourceId pear = table.add(std::make_shared<Pear>());
    EXPECT_NE(apple, pear);

    auto found = table.get<Apple>(apple);
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)->weight, 150);

    auto wrong_type = table.get<Apple>(pear);
    ASSERT_FALSE(wrong_type);
    EXPECT_EQ(wrong_type.error().message(), "The resource id " + std::to_string(pear) + " is invalid.");
    auto missing = table.get<Pear>(9999);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "The resource id 9999 is invalid.");
}

TEST(ResourceTable, CloseAndTakeRemoveOnlyTheirEntryAndRefuseWhatIsNotThere) {
    auto alive = std::make_shared<int>(0);
    lumen::ResourceTable table;
    const lumen::ResourceId first = table.add(std::make_shared<Tracked>(alive));
    const lumen::ResourceId second = table.add(std::make_shared<Pear>());
    ASSERT_EQ(*alive, 1);

    EXPECT_TRUE(table.close(first));
    EXPECT_EQ(*alive, 0);
    EXPECT_FALSE(table.close(first));  // already gone
    EXPECT_FALSE(table.get<Tracked>(first));

    EXPECT_FALSE(table.take<Apple>(second));  // another type: stays
    EXPECT_EQ(table.size(), 1u);
    EXPECT_TRUE(table.take<Pear>(second));
    EXPECT_EQ(table.size(), 0u);
}

TEST(ResourceTable, ClearReleasesEveryEntryAndIdsAreNotReused) {
    auto alive = std::make_shared<int>(0);
    lumen::ResourceTable table;
    const lumen::ResourceId before = table.add(std::make_shared<Tracked>(alive));
    table.add(std::make_shared<Tracked>(alive));
    table.clear();
    EXPECT_EQ(*alive, 0);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_NE(table.add(std::make_shared<Pear>()), before);
}

TEST(ResourceTable, ConcurrentAddsGetDistinctIds) {
    lumen::ResourceTable table;
    std::vector<std::vector<lumen::ResourceId>> ids(4);
    std::vector<std::thread> threads;
    for (auto& mine : ids) {
        threads.emplace_back([&table, &mine] {
            for (int i = 0; i < 500; ++i) mine.push_back(table.add(std::make_shared<Pear>()));
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(table.size(), 2000u);
}

}  // namespace
