// The front-end files compiled into the program: stored brotli-compressed, looked up by
// asset key ("/index.html") through a perfect-hash map, with the content-security
// hashes of their scripts, and the decoded size of every file, known when the program is
// built. Everything it refers to is constant data that lives as long as the process; the
// table itself never changes.
#pragma once

#include "lumen/assets/csp_hash_entry.hpp"
#include "lumen/assets/perfect_hash_map.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lumen {

class App;

using CompressedAsset = std::span<const std::uint8_t>;
using AssetMap = PerfectHashMap<CompressedAsset>;
using AssetEntry = PerfectHashEntry<CompressedAsset>;
using PageHashMap = PerfectHashMap<std::span<const CspHashEntry>>;

class EmbeddedAssetTable {
public:
    // `decoded_sizes` holds the decoded size of each asset, in slot order.
    constexpr EmbeddedAssetTable(AssetMap assets, std::span<const std::size_t> decoded_sizes,
                                 std::span<const CspHashEntry> global_hashes, PageHashMap page_hashes)
        : assets_(assets), decoded_sizes_(decoded_sizes), global_hashes_(global_hashes), page_hashes_(page_hashes) {}

    // Run when the application starts; the table needs nothing.
    void setup(const App&) const {}

    // The decoded bytes of the asset stored under `key`; nothing when there is none or
    // its stream does not decode to its stated size. Each call decodes anew, once, into a
    // buffer of that size.
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;

    // Every (path, compressed bytes) pair in slot order; nothing is decoded.
    std::span<const AssetEntry> iterate() const { return assets_.entries; }

    // The hashes that belong to every page, then those of the page `page_key`.
    std::vector<CspHashEntry> csp_hashes(std::string_view page_key) const;

private:
    AssetMap assets_;
    std::span<const std::size_t> decoded_sizes_;
    std::span<const CspHashEntry> global_hashes_;
    PageHashMap page_hashes_;
};

}  // namespace lumen
