// The package buffer: bytes kept in order across growth, and memory held only for what
// has arrived plus less than one growth step.
#include "updater/package_buffer.hpp"
#include "updater/package_receiver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <vector>

namespace updater {
namespace {

std::vector<std::uint8_t> numbered_bytes(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + seed);
    return bytes;
}

TEST(PackageBuffer, KeepsEveryByteAndHoldsLessThanOneGranuleSpare) {
    const std::size_t granule = platform::PageMemory::granule();
    PackageBuffer package;
    EXPECT_EQ(package.capacity(), 0u);
    EXPECT_TRUE(package.bytes().empty());

    // Pieces smaller than, equal to and larger than a granule, and an empty one.
    const std::size_t piece_sizes[] = {1, 100003, granule, 0, granule - 1, 3 * granule + 5, 4096, granule / 2};
    std::vector<std::uint8_t> expected;
    std::uint8_t seed = 0;
    for (const std::size_t piece_size : piece_sizes) {
        const auto piece = numbered_bytes(piece_size, seed++);
        ASSERT_TRUE(package.append(piece));
        expected.insert(expected.end(), piece.begin(), piece.end());
        ASSERT_EQ(package.size(), expected.size());
        EXPECT_EQ(package.capacity() % granule, 0u) << "after " << piece_size;
        EXPECT_GE(package.capacity(), package.size()) << "after " << piece_size;
        EXPECT_LT(package.capacity() - package.size(), granule) << "after " << piece_size;
    }
    EXPECT_TRUE(std::ranges::equal(package.bytes(), expected));

    PackageBuffer moved = std::move(package);
    EXPECT_TRUE(std::ranges::equal(moved.bytes(), expected));
}

TEST(PackageBuffer, MakesRoomWithoutChangingTheBytes) {
    const std::size_t granule = platform::PageMemory::granule();
    PackageBuffer package;
    const auto first = numbered_bytes(granule - 10, 7);
    ASSERT_TRUE(package.append(first));
    EXPECT_TRUE(package.has_room_for(10));
    EXPECT_FALSE(package.has_room_for(11));
    ASSERT_TRUE(package.make_room_for(11));
    EXPECT_EQ(package.capacity(), 2 * granule);
    EXPECT_TRUE(std::ranges::equal(package.bytes(), first));
}

TEST(PackageBuffer, GrowthTheSystemRefusesIsAnAnswerAndKeepsTheBytes) {
    constexpr std::size_t kHuge = std::size_t{1} << 62;  // more than any address space holds
    PackageBuffer package;
    const auto first = numbered_bytes(100, 3);
    ASSERT_TRUE(package.append(first));
    EXPECT_FALSE(package.make_room_for(kHuge));
    EXPECT_FALSE(package.make_room_for(SIZE_MAX));  // beyond any size_t once rounded
    EXPECT_FALSE(package.make_room_in_place_for(kHuge));
    EXPECT_TRUE(std::ranges::equal(package.bytes(), first));
}

TEST(PackageReceiver, ChunkBeyondTheSizeLimitIsRefusedAndNotKept) {
    PackageReceiver receiver("", "", 1000);
    EXPECT_TRUE(receiver.expect(1000));
    EXPECT_TRUE(receiver.expect(std::nullopt));
    EXPECT_EQ(receiver.expect(1001).error(), "the package is larger than 1000 bytes");
    EXPECT_TRUE(receiver.append(numbered_bytes(600, 1)));
    EXPECT_EQ(receiver.append(numbered_bytes(401, 2)).error(), "the package is larger than 1000 bytes");
    EXPECT_TRUE(receiver.append(numbered_bytes(400, 2)));  // exactly the limit
}

}  // namespace
}  // namespace updater
