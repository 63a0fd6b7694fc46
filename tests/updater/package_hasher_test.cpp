// The prehash taken on a thread of its own while the package grows and moves.
#include "updater/package_hasher.hpp"

#include <gtest/gtest.h>

#include <sodium.h>

#include <algorithm>

#include <cstdint>
#include <vector>

namespace updater {
namespace {

std::vector<std::uint8_t> pseudo_random_bytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::uint64_t state = 0x9E3779B97F4A7C15;
    for (auto& byte : bytes) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        byte = static_cast<std::uint8_t>(state);
    }
    return bytes;
}

MinisignPrehashDigest libsodium_blake2b_512(std::span<const std::uint8_t> data) {
    MinisignPrehashDigest digest{};
    EXPECT_GE(sodium_init(), 0);
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    return digest;
}

TEST(PackageHasher, HashesEveryAppendedByteWhileThePackageGrows) {
    const std::size_t granule = platform::PageMemory::granule();
    const auto data = pseudo_random_bytes(12 * granule + 12345);
    // Pieces of uneven sizes, so pieces, hashing slices and growth steps never line up.
    const std::size_t pieces[] = {1, 7, 65535, 65537, 100003, 524288, 3 * granule + 1};
    const struct {
        const char* name;
        std::size_t size;
    } packages[] = {{"empty", 0}, {"one byte", 1}, {"many granules", data.size()}};
    for (const auto& p : packages) {
        const std::span<const std::uint8_t> expected(data.data(), p.size);
        auto hasher = PackageHasher::start();
        ASSERT_TRUE(hasher) << hasher.error();
        PackageBuffer package;
        for (std::size_t offset = 0, i = 0; offset < expected.size(); ++i) {
            const std::size_t length = std::min(pieces[i % std::size(pieces)], expected.size() - offset);
            ASSERT_TRUE((*hasher)->append(package, expected.subspan(offset, length)));
            offset += length;
        }
        EXPECT_EQ((*hasher)->finish(), libsodium_blake2b_512(expected)) << p.name;
        EXPECT_TRUE(std::ranges::equal(package.bytes(), expected)) << p.name;
    }
}

TEST(PackageHasher, StopsWithoutFinishingWhileBytesAreStillQueued) {
    const auto data = pseudo_random_bytes(8 * platform::PageMemory::granule());
    PackageBuffer package;
    {
        auto hasher = PackageHasher::start();
        ASSERT_TRUE(hasher) << hasher.error();
        ASSERT_TRUE((*hasher)->append(package, data));
    }  // the hasher ends here, on a failed download
    EXPECT_EQ(package.size(), data.size());
}

}  // namespace
}  // namespace updater
