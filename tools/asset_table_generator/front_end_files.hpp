// Reading the built front-end directory: every regular file under it, keyed by its path
// relative to the directory with a leading slash ("/assets/index.js").
#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace asset_table_generator {

struct FrontEndFile {
    std::string key;
    std::vector<std::uint8_t> bytes;
};

// The files in ascending key order.
base::Result<std::vector<FrontEndFile>, std::string> read_front_end_files(const std::filesystem::path& directory);

}  // namespace asset_table_generator
