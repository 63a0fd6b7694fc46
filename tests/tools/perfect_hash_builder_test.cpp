/*
 * Checks build_perfect_hash by loading the layout it builds into lumen::PerfectHashMap and looking
 * up every key. The entries are ordered by key_in_slot. The tests also check that building twice
 * from the same keys gives the same key and key_in_slot, that no keys give an empty layout and
 * that a repeated key makes the build fail.
 */
#include "asset_table_generator/perfect_hash_builder.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using asset_table_generator::build_perfect_hash;

// Produces count distinct paths, because each index gives a different multiple of 7919 in the
// name.
std::vector<std::string> asset_like_keys(std::size_t count) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < count; ++i) keys.push_back("/assets/chunk-" + std::to_string(i * 7919) + ".js");
    return keys;
}

// Every key of the built layout is found by the map's own lookup, in a slot of its own.
TEST(PerfectHashBuilder, EveryKeyFindsItsOwnSlot) {
    // The counts cover a single key, counts just below, at and just above a multiple of five, and
    // a large set.
    for (std::size_t count : {1, 2, 5, 6, 7, 40, 500}) {
        const std::vector<std::string> keys = asset_like_keys(count);
        auto layout = build_perfect_hash(keys);
        ASSERT_TRUE(layout) << count << " keys: " << layout.error();
        // One displacement per five keys, rounded up: 7 keys give (7 + 4) / 5 = 2, and 5 keys give
        // 1.
        EXPECT_EQ(layout->displacements.size(), (count + 4) / 5) << count;
        ASSERT_EQ(layout->key_in_slot.size(), count);

        std::vector<lumen::PerfectHashEntry<std::size_t>> entries;
        // Slot s holds the key whose original index is key_in_slot[s], with that index as its
        // value. A lookup that returns i therefore proves keys[i] sits in its own slot.
        for (std::size_t index : layout->key_in_slot) entries.push_back({keys[index], index});
        const lumen::PerfectHashMap<std::size_t> map{layout->key, layout->displacements, entries};
        for (std::size_t i = 0; i < count; ++i) {
            const auto* entry = map.lookup(keys[i]);
            ASSERT_NE(entry, nullptr) << keys[i];
            EXPECT_EQ(entry->value, i) << keys[i];
        }
        // A path that was never built into the layout must miss, not land on some stored slot.
        EXPECT_EQ(map.lookup("/assets/not-stored.js"), nullptr);
    }
}

TEST(PerfectHashBuilder, SameKeysGiveTheSameLayout) {
    const auto keys = asset_like_keys(12);
    auto first = build_perfect_hash(keys);
    auto second = build_perfect_hash(keys);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->key, second->key);
    EXPECT_EQ(first->key_in_slot, second->key_in_slot);
}

TEST(PerfectHashBuilder, NoKeysGiveAMapWithoutPairs) {
    auto layout = build_perfect_hash({});
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->displacements.empty());
    EXPECT_TRUE(layout->key_in_slot.empty());
}

TEST(PerfectHashBuilder, DuplicateKeysAreRefused) {
    // "/a.js" given twice makes the whole build fail; no partial layout is returned.
    EXPECT_FALSE(build_perfect_hash({"/a.js", "/b.js", "/a.js"}));
}

}  // namespace
