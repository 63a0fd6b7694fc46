// Small embedded asset tables made at test time with the build's own tools: files
// compressed by the asset table generator's encoder and placed by its hash builder.
#pragma once

#include "asset_table_generator/brotli_compress.hpp"
#include "asset_table_generator/perfect_hash_builder.hpp"
#include "lumen/assets/embedded_asset_table.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fixtures {

// A perfect-hash map over `items` whose keys and values this object keeps alive.
template <class Value>
class OwnedMap {
public:
    explicit OwnedMap(std::vector<std::pair<std::string, Value>> items) {
        std::vector<std::string> keys;
        for (const auto& item : items) keys.push_back(item.first);
        auto layout = asset_table_generator::build_perfect_hash(keys);
        EXPECT_TRUE(layout);
        key_ = layout->key;
        pairs_ = layout->displacements;
        for (std::size_t index : layout->key_in_slot) {
            keys_.push_back(items[index].first);
            entries_.push_back({keys_.back(), items[index].second});
        }
    }
    OwnedMap(const OwnedMap&) = delete;

    lumen::PerfectHashMap<Value> map() const { return {key_, pairs_, entries_}; }

private:
    std::uint64_t key_ = 0;
    std::vector<lumen::DisplacementPair> pairs_;
    std::deque<std::string> keys_;  // stable addresses for the entries' views
    std::vector<lumen::PerfectHashEntry<Value>> entries_;
};

struct FixtureFile {
    std::string key;
    std::string content;
};

// A table of `files` with `global` hashes and, per page, its own hashes.
class FixtureTable {
public:
    FixtureTable(const std::vector<FixtureFile>& files, std::vector<lumen::CspHashEntry> global = {},
                 std::vector<std::pair<std::string, std::vector<lumen::CspHashEntry>>> pages = {})
        : global_(std::move(global)) {
        std::vector<std::pair<std::string, lumen::CompressedAsset>> assets;
        std::map<std::string, std::size_t> sizes;
        for (const FixtureFile& file : files) {
            const std::vector<std::uint8_t> bytes(file.content.begin(), file.content.end());
            streams_.push_back(asset_table_generator::brotli_compress(bytes).value());
            assets.emplace_back(file.key, streams_.back());
            sizes[file.key] = bytes.size();
        }
        std::vector<std::pair<std::string, std::span<const lumen::CspHashEntry>>> page_lists;
        for (auto& [key, hashes] : pages) {
            page_hashes_.push_back(std::move(hashes));
            page_lists.emplace_back(key, page_hashes_.back());
        }
        assets_ = std::make_unique<OwnedMap<lumen::CompressedAsset>>(std::move(assets));
        for (const auto& entry : assets_->map().entries) decoded_sizes_.push_back(sizes.at(std::string(entry.key)));
        pages_ = std::make_unique<OwnedMap<std::span<const lumen::CspHashEntry>>>(std::move(page_lists));
        table_ = std::make_shared<const lumen::EmbeddedAssetTable>(assets_->map(), decoded_sizes_, global_, pages_->map());
    }

    std::shared_ptr<const lumen::EmbeddedAssetTable> table() const { return table_; }

    // The stored stream of `key`, for tests that damage it.
    std::vector<std::uint8_t>& stream_of(std::size_t file_index) { return streams_[file_index]; }

private:
    std::deque<std::vector<std::uint8_t>> streams_;
    std::vector<std::size_t> decoded_sizes_;  // in slot order
    std::vector<lumen::CspHashEntry> global_;
    std::deque<std::vector<lumen::CspHashEntry>> page_hashes_;
    std::unique_ptr<OwnedMap<lumen::CompressedAsset>> assets_;
    std::unique_ptr<OwnedMap<std::span<const lumen::CspHashEntry>>> pages_;
    std::shared_ptr<const lumen::EmbeddedAssetTable> table_;
};

inline std::string text_of(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace fixtures
