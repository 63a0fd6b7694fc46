#include "lumen/assets/perfect_hash_map.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace {

using lumen::DisplacementPair;
using lumen::PerfectHashMap;

// The shipped map of the reference front end: its key, its two pairs and the slots its
// paths are stored in (the sixth path is not known here).
constexpr std::uint64_t kReferenceKey = 0xb33780d1db3dcb27ULL;
constexpr DisplacementPair kReferencePairs[] = {{3, 5}, {1, 0}};
constexpr lumen::PerfectHashEntry<int> kReferenceEntries[] = {
    {"/assets/index-B3KA1C1_.css", 0}, {"/assets/react-CHdo91hT.svg", 1}, {"/index.html", 2},
    {"/vite.svg", 3},                  {"/assets/index-B-p1RUyF.js", 4},  {"(unknown)", 5},
};
constexpr PerfectHashMap<int> kReferenceMap{kReferenceKey, kReferencePairs, kReferenceEntries};

TEST(PerfectHashMap, ReferenceDataLandsInItsSlotsThroughItsPairs) {
    struct Case {
        std::string_view path;
        int slot;
        std::size_t pair;
    };
    const Case cases[] = {
        {"/assets/index-B3KA1C1_.css", 0, 1}, {"/assets/react-CHdo91hT.svg", 1, 0}, {"/index.html", 2, 0},
        {"/vite.svg", 3, 1},                  {"/assets/index-B-p1RUyF.js", 4, 1},
    };
    for (const Case& c : cases) {
        const auto* entry = kReferenceMap.lookup(c.path);
        ASSERT_NE(entry, nullptr) << c.path;
        EXPECT_EQ(entry->value, c.slot) << c.path;
        EXPECT_EQ(lumen::key_hash_parts(kReferenceKey, c.path).g % 2, c.pair) << c.path;
    }
    static_assert(kReferenceMap.lookup("/index.html")->value == 2, "usable at compile time");
}

TEST(PerfectHashMap, KeysAreComparedByteForByte) {
    for (std::string_view absent : {"/Index.html", "/index.htm", "index.html", "", "/index.html/"}) {
        EXPECT_EQ(kReferenceMap.lookup(absent), nullptr) << absent;
    }
    // A key that hashes to an occupied slot is still absent.
    EXPECT_EQ(kReferenceMap.lookup("(unknown)")->value, 5);
    EXPECT_EQ(kReferenceMap.lookup("/lumen.svg"), nullptr);
}

TEST(PerfectHashMap, WithoutPairsEveryKeyIsAbsent) {
    constexpr PerfectHashMap<int> no_pairs{kReferenceKey, {}, kReferenceEntries};
    constexpr PerfectHashMap<int> empty{kReferenceKey, {}, {}};
    for (std::string_view key : {"/index.html", "/vite.svg", ""}) {
        EXPECT_EQ(no_pairs.lookup(key), nullptr) << key;
        EXPECT_EQ(empty.lookup(key), nullptr) << key;
    }
}

}  // namespace
