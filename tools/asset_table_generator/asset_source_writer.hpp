// Writing the embedded asset table as C++ source: constant arrays and one constant
// lumen::EmbeddedAssetTable, so nothing is built when the program starts.
#pragma once

#include "asset_table_generator/perfect_hash_builder.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace asset_table_generator {

struct CompressedFile {
    std::string key;
    std::vector<std::uint8_t> stream;
    std::size_t decoded_size = 0;
};

struct ScriptHash {
    std::string text;  // 'sha256-…'
};

struct AssetTableSource {
    std::string header;         // included for the table's declaration
    std::string qualified_name; // "ns::kName" of the constant defined
};

// `files` in any order; `layout` places them by index into `files`.
std::string write_asset_table_source(const AssetTableSource& target, const std::vector<CompressedFile>& files,
                                     const PerfectHashLayout& layout, const std::vector<ScriptHash>& global_hashes);

}  // namespace asset_table_generator
