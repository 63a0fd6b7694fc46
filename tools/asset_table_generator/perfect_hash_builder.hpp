// Finding the key and displacement pairs of a perfect-hash map, so that the lookup of
// lumen::PerfectHashMap sends every given key to a slot of its own (hash, displace and
// compress: keys are grouped into buckets by g, the largest bucket placed first).
#pragma once

#include "base/result.hpp"
#include "lumen/assets/perfect_hash_map.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace asset_table_generator {

struct PerfectHashLayout {
    std::uint64_t key = 0;
    std::vector<lumen::DisplacementPair> displacements;
    std::vector<std::size_t> key_in_slot;  // for each slot, the index of the key it holds
};

// Keys per bucket, on average: the number of displacement pairs is the key count
// divided by this, rounded up.
inline constexpr std::size_t kKeysPerBucket = 5;

// Candidate keys come from a fixed sequence, so the same keys give the same layout on
// every build. No keys give a map without pairs. Duplicate keys are an error.
base::Result<PerfectHashLayout, std::string> build_perfect_hash(const std::vector<std::string>& keys);

}  // namespace asset_table_generator
