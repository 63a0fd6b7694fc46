#include "lumen/assets/embedded_asset_table.hpp"

#include "support/codec/brotli_decode.hpp"

namespace lumen {

std::optional<std::vector<std::uint8_t>> EmbeddedAssetTable::get(std::string_view key) const {
    const AssetEntry* entry = assets_.lookup(key);
    if (entry == nullptr) return std::nullopt;
    const auto slot = static_cast<std::size_t>(entry - assets_.entries.data());
    if (slot >= decoded_sizes_.size()) return std::nullopt;
    auto decoded = support::codec::brotli_decode(entry->value, decoded_sizes_[slot]);
    if (!decoded) return std::nullopt;
    return std::move(decoded).value();
}

std::vector<CspHashEntry> EmbeddedAssetTable::csp_hashes(std::string_view page_key) const {
    std::vector<CspHashEntry> hashes(global_hashes_.begin(), global_hashes_.end());
    if (const auto* page = page_hashes_.lookup(page_key)) hashes.insert(hashes.end(), page->value.begin(), page->value.end());
    return hashes;
}

}  // namespace lumen
