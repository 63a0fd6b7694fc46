#include "asset_table_generator/front_end_files.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace asset_table_generator {

base::Result<std::vector<FrontEndFile>, std::string> read_front_end_files(const std::filesystem::path& directory) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) return base::err(directory.string() + ": not a directory");

    std::vector<FrontEndFile> files;
    std::filesystem::recursive_directory_iterator walk(directory, error);
    for (; !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error)) {
        if (!walk->is_regular_file(error)) continue;
        std::ifstream input(walk->path(), std::ios::binary);
        if (!input) return base::err(walk->path().string() + ": cannot be read");
        FrontEndFile file;
        file.key = '/';
        file.key += walk->path().lexically_relative(directory).generic_string();
        file.bytes.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
        if (input.bad()) return base::err(walk->path().string() + ": cannot be read");
        files.push_back(std::move(file));
    }
    if (error) return base::err(directory.string() + ": " + error.message());
    std::sort(files.begin(), files.end(), [](const FrontEndFile& a, const FrontEndFile& b) { return a.key < b.key; });
    return files;
}

}  // namespace asset_table_generator
