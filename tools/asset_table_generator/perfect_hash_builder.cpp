#include "asset_table_generator/perfect_hash_builder.hpp"

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>

namespace asset_table_generator {

namespace {

constexpr int kKeyAttempts = 1000;

// SplitMix64: the sequence of candidate map keys.
class CandidateKeys {
public:
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_ = 0x6c756d656e617373ULL;
};

// Places every bucket with one map key, or finds that it cannot.
std::optional<PerfectHashLayout> try_map_key(std::uint64_t map_key, const std::vector<std::string>& keys) {
    const std::size_t count = keys.size();
    const std::size_t bucket_count = (count + kKeysPerBucket - 1) / kKeysPerBucket;
    std::vector<lumen::KeyHashParts> parts(count);
    std::vector<std::vector<std::size_t>> buckets(bucket_count);
    for (std::size_t i = 0; i < count; ++i) {
        parts[i] = lumen::key_hash_parts(map_key, keys[i]);
        buckets[parts[i].g % bucket_count].push_back(i);
    }
    std::vector<std::size_t> order(bucket_count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

    PerfectHashLayout layout{map_key, std::vector<lumen::DisplacementPair>(bucket_count), {}};
    std::vector<std::optional<std::size_t>> slots(count);
    const auto entry_count = static_cast<std::uint32_t>(count);
    std::vector<std::uint32_t> placed;
    for (std::size_t bucket : order) {
        bool done = false;
        for (std::uint32_t d1 = 0; d1 < entry_count && !done; ++d1) {
            for (std::uint32_t d2 = 0; d2 < entry_count && !done; ++d2) {
                const lumen::DisplacementPair pair{d1, d2};
                placed.clear();
                for (std::size_t key : buckets[bucket]) {
                    const std::uint32_t slot = lumen::displaced_slot(parts[key], pair, entry_count);
                    if (slots[slot] || std::find(placed.begin(), placed.end(), slot) != placed.end()) break;
                    placed.push_back(slot);
                }
                if (placed.size() != buckets[bucket].size()) continue;
                for (std::size_t i = 0; i < placed.size(); ++i) slots[placed[i]] = buckets[bucket][i];
                layout.displacements[bucket] = pair;
                done = true;
            }
        }
        if (!done) return std::nullopt;
    }
    for (const auto& slot : slots) layout.key_in_slot.push_back(*slot);
    return layout;
}

}  // namespace

base::Result<PerfectHashLayout, std::string> build_perfect_hash(const std::vector<std::string>& keys) {
    if (std::set<std::string>(keys.begin(), keys.end()).size() != keys.size()) {
        return base::err(std::string("the keys are not distinct"));
    }
    CandidateKeys candidates;
    for (int attempt = 0; attempt < kKeyAttempts; ++attempt) {
        if (auto layout = try_map_key(candidates.next(), keys)) return std::move(*layout);
    }
    return base::err("no perfect hash found for " + std::to_string(keys.size()) + " keys");
}

}  // namespace asset_table_generator
