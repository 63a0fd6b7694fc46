// A map from text keys to constant values whose slots are fixed when the program is
// built: a key and displacement pairs chosen so that every stored key has a slot of its
// own. A lookup costs one hash, two divisions and one comparison; nothing is built at start.
#pragma once

#include "support/codec/siphash.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace lumen {

struct DisplacementPair {
    std::uint32_t d1 = 0;
    std::uint32_t d2 = 0;
};

template <class Value>
struct PerfectHashEntry {
    std::string_view key;
    Value value;
};

// The three 32-bit parts of a key's hash that choose its pair and its slot.
struct KeyHashParts {
    std::uint32_t g = 0;
    std::uint32_t f1 = 0;
    std::uint32_t f2 = 0;
};

// SipHash-1-3 with 128-bit output over the key's bytes, keyed by 0 and the map's key:
// g and f1 are the upper and lower halves of the first output word, f2 the lower half
// of the second.
constexpr KeyHashParts key_hash_parts(std::uint64_t map_key, std::string_view text) {
    const support::codec::Hash128 hash = support::codec::siphash13_128(0, map_key, text);
    return KeyHashParts{static_cast<std::uint32_t>(hash.first >> 32), static_cast<std::uint32_t>(hash.first),
                        static_cast<std::uint32_t>(hash.second)};
}

// The slot d2 + f1 * d1 + f2, computed modulo 2^32, then modulo the number of entries.
constexpr std::uint32_t displaced_slot(const KeyHashParts& parts, const DisplacementPair& pair,
                                       std::uint32_t entry_count) {
    const std::uint32_t mixed = pair.d2 + parts.f1 * pair.d1 + parts.f2;
    return mixed % entry_count;
}

template <class Value>
struct PerfectHashMap {
    std::uint64_t key = 0;
    std::span<const DisplacementPair> displacements;
    std::span<const PerfectHashEntry<Value>> entries;  // an entry's slot is its position

    // The entry stored under `text` (same length, same bytes), or null.
    constexpr const PerfectHashEntry<Value>* lookup(std::string_view text) const {
        if (displacements.empty() || entries.empty()) return nullptr;
        const KeyHashParts parts = key_hash_parts(key, text);
        const DisplacementPair& pair = displacements[parts.g % displacements.size()];
        const PerfectHashEntry<Value>& entry = entries[displaced_slot(parts, pair, entries.size())];
        return entry.key == text ? &entry : nullptr;
    }
};

}  // namespace lumen
